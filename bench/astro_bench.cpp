// Cost per call of the text form of an angle and of the Julian Date.
#include <benchmark/benchmark.h>

#include "astro/angle_text.h"
#include "astro/astro_time.h"

namespace {

void BM_FormatSexagesimal(benchmark::State& state) {
    const auto decimals = static_cast<uint8_t>(state.range(0));
    zelt::Real value = -23.4567L;
    for (auto _ : state) {
        std::string text = zelt::FormatSexagesimal(value, decimals, "d ", "' ", "\" ");
        benchmark::DoNotOptimize(text);
        value += 0.001L;
    }
}
BENCHMARK(BM_FormatSexagesimal)->Arg(0)->Arg(2);

void BM_FormatWholeMinutes(benchmark::State& state) {
    zelt::Real value = 14.0944L;
    for (auto _ : state) {
        std::string text = zelt::FormatWholeMinutes(value, 0, ":", "  ");
        benchmark::DoNotOptimize(text);
        value += 0.0001L;
    }
}
BENCHMARK(BM_FormatWholeMinutes);

void BM_JulianDate(benchmark::State& state) {
    zelt::DateTime d;
    d.Year = 1996;
    d.Month = 1;
    d.Day = 5;
    d.Time = {20, 30, 7.25f};
    for (auto _ : state) {
        benchmark::DoNotOptimize(d);
        zelt::Real jd = zelt::JulianDate(d);
        benchmark::DoNotOptimize(jd);
        d.Day = static_cast<int8_t>(d.Day % 28 + 1);
    }
}
BENCHMARK(BM_JulianDate);

void BM_DateFromJulian(benchmark::State& state) {
    zelt::Real jd = 2450088.354L;
    for (auto _ : state) {
        zelt::DateTime d = zelt::DateFromJulian(jd);
        benchmark::DoNotOptimize(d);
        jd += 0.37L;
    }
}
BENCHMARK(BM_DateFromJulian);

}  // namespace

BENCHMARK_MAIN();
