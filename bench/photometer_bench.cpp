// The photometer's hot paths: one tick of the photon model (10 000 draws) against a
// bare loop of as many draws of the same generator, and a whole 5 x 100 s reading in
// both models.
#include <benchmark/benchmark.h>

#include "core/random_source.h"
#include "photometer/photometer.h"
#include "shell/phot_opts.h"

namespace zelt {
namespace {

PhotOpts Options(bool photons) {
    PhotOpts opts{};
    SetDefaultOptions(opts);
    opts.TruePhotonStatistics = photons ? 1 : 0;
    return opts;
}

StarRecord TenthMagnitudeStar() {
    StarRecord s;
    s.Id = "BENCH";
    s.V = 10.0L;
    return s;
}

void BM_BareDraws10000(benchmark::State& state) {
    RandomSource::Seed(1);
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) benchmark::DoNotOptimize(RandomSource::Uniform());
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_BareDraws10000);

// A 100 s integration is long enough that a tick never ends it while measuring;
// a fresh reading starts whenever one would.
void BM_PhotonTick(benchmark::State& state) {
    RandomSource::Seed(1);
    const PhotOpts opts = Options(true);
    const StarRecord star = TenthMagnitudeStar();
    Photometer p;
    p.NextSeconds();  // 100 s
    p.PlaceStar(&star, 0.0L);
    p.StartReading(opts);
    for (auto _ : state) {
        if (p.Tick() != TickRunning) {
            state.PauseTiming();
            p.StartReading(opts);
            state.ResumeTiming();
        }
    }
    benchmark::DoNotOptimize(p.Counts);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_PhotonTick);

void BM_WholeReading5x100s(benchmark::State& state) {
    RandomSource::Seed(1);
    const PhotOpts opts = Options(state.range(0) != 0);
    const StarRecord star = TenthMagnitudeStar();
    Photometer p;
    p.NextSeconds();       // 100 s
    p.NextIntegrations();  // 4
    p.NextIntegrations();  // 5
    p.PlaceStar(&star, 0.0L);
    for (auto _ : state) {
        p.StartReading(opts);
        while (p.Tick() != TickReadingDone) {
        }
        benchmark::DoNotOptimize(p.Total);
    }
    state.SetLabel(state.range(0) ? "photon statistics" : "smooth");
}
BENCHMARK(BM_WholeReading5x100s)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelt

BENCHMARK_MAIN();
