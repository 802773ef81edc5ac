// Star field loading, the nearest-star search and a full render of the sky image.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/random_source.h"
#include "sky/sky_field.h"

namespace {

using namespace zelt;

// Star lines scattered over one 2.5-degree field at 3 h, +24 degrees.
std::string StarFileText(int count, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> ra(3.0, 3.2), dec(22.75, 25.25), v(2.0, 14.0);
    std::string text;
    char line[160];
    for (int i = 0; i < count; ++i) {
        std::snprintf(line, sizeof line,
                      "'J%06d+%06d' %.6f %.5f %.3f 0.512 0.101 0.0 0.0 0 0 0 %d 0 'field star'\r\n",
                      i, count - i, ra(rng), dec(rng), v(rng), i % 50 == 0 ? 1 : 0);
        text += line;
    }
    return text;
}

// Files are written once into a private temporary folder, removed at exit.
class BenchFiles {
public:
    ~BenchFiles() {
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    std::string StarFile(int count) {
        if (dir_.empty()) {
            dir_ = std::filesystem::temp_directory_path() /
                   ("zelt-sky-bench-" + std::to_string(getpid()));
            std::filesystem::create_directories(dir_);
        }
        auto it = files_.find(count);
        if (it != files_.end()) return it->second;
        std::string path = (dir_ / ("S" + std::to_string(count) + ".DAT")).string();
        std::ofstream(path, std::ios::binary) << StarFileText(count, 1234u + count);
        return files_[count] = path;
    }

private:
    std::filesystem::path dir_;
    std::map<int, std::string> files_;
};

BenchFiles& Files() {
    static BenchFiles files;
    return files;
}

void BM_LoadStarFile(benchmark::State& state) {
    RandomSource::HoldSeed(true);
    const int count = static_cast<int>(state.range(0));
    const std::string path = Files().StarFile(count);
    StarCatalog catalog;
    for (auto _ : state) {
        catalog.Load(path);
        benchmark::DoNotOptimize(catalog.Size());
    }
    if (catalog.Size() != static_cast<std::size_t>(count)) state.SkipWithError("short load");
    state.SetItemsProcessed(state.iterations() * count);
    state.SetComplexityN(count);
}
BENCHMARK(BM_LoadStarFile)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

// The same load into a catalogue made for it, as at the program's start: nothing of an
// earlier load to reuse.
void BM_LoadStarFileFresh(benchmark::State& state) {
    RandomSource::HoldSeed(true);
    const int count = static_cast<int>(state.range(0));
    const std::string path = Files().StarFile(count);
    std::size_t size = 0;
    for (auto _ : state) {
        StarCatalog catalog;
        catalog.Load(path);
        size = catalog.Size();
        benchmark::DoNotOptimize(size);
    }
    if (size != static_cast<std::size_t>(count)) state.SkipWithError("short load");
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_LoadStarFileFresh)->Arg(100000)->Unit(benchmark::kMillisecond);

// The references of a load: the file read and split into lines, and the same with
// every blank-separated number of each line converted by std::from_chars.
std::string ReadWhole(const std::string& path) {
    std::string text(static_cast<std::size_t>(std::filesystem::file_size(path)), '\0');
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        text.resize(std::fread(text.data(), 1, text.size(), f));
        std::fclose(f);
    }
    return text;
}

void BM_ReadAndSplit(benchmark::State& state) {
    const std::string path = Files().StarFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const std::string text = ReadWhole(path);
        std::size_t lines = 0;
        for (const char* p = text.data(); (p = static_cast<const char*>(std::memchr(p, '\n', text.data() + text.size() - p)));
             ++p)
            ++lines;
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_ReadAndSplit)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ReadAndFromChars(benchmark::State& state) {
    const std::string path = Files().StarFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const std::string text = ReadWhole(path);
        double sum = 0.0;
        const char* p = text.data();
        const char* end = p + text.size();
        while (p < end) {
            while (p < end && (*p == ' ' || *p == '\r' || *p == '\n')) ++p;
            if (p < end && *p == '\'') {  // a quoted field: skipped
                const void* q = std::memchr(p + 1, '\'', end - p - 1);
                p = q ? static_cast<const char*>(q) + 1 : end;
                continue;
            }
            double v = 0.0;
            const auto r = std::from_chars(p, end, v);
            if (r.ec == std::errc()) sum += v;
            p = r.ptr == p ? p + 1 : r.ptr;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ReadAndFromChars)->Arg(100000)->Unit(benchmark::kMillisecond);

// A field of a million stars loads whole.
void BM_LoadMillionStars(benchmark::State& state) {
    RandomSource::HoldSeed(true);
    const std::string path = Files().StarFile(1000000);
    StarCatalog catalog;
    for (auto _ : state) {
        catalog.Load(path);
        benchmark::DoNotOptimize(catalog.Size());
    }
    if (catalog.Size() != 1000000u || catalog.TooManyStars) state.SkipWithError("short load");
}
BENCHMARK(BM_LoadMillionStars)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_FindNearest100k(benchmark::State& state) {
    RandomSource::HoldSeed(true);
    StarCatalog catalog;
    catalog.Load(Files().StarFile(100000));
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> ra(3.0, 3.2), dec(22.75, 25.25);
    int found = 0;
    for (auto _ : state) {
        const StarRecord* s = catalog.FindNearest(ra(rng), dec(rng), 0.0125L);
        found += s != nullptr;
        benchmark::DoNotOptimize(s);
    }
    state.counters["found"] = benchmark::Counter(found, benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_FindNearest100k)->Unit(benchmark::kMicrosecond);

void BM_RenderField1000(benchmark::State& state) {
    RandomSource::HoldSeed(true);
    const std::string path = Files().StarFile(1000);
    const std::string dir = path.substr(0, path.rfind('/') + 1);
    SkyField field;
    field.LoadStarField(path.substr(dir.size()), dir, 3.1L, 24.0L);
    std::vector<uint32_t> pixels(945 * 945);
    GreyCanvas canvas(945, 945, pixels.data());
    for (auto _ : state) {
        std::fill(pixels.begin(), pixels.end(), 0xFF000000u);
        field.RenderStars(canvas);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(field.Stars.Size()));
}
BENCHMARK(BM_RenderField1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
