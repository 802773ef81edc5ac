// The notebook's costs: appending one reading to the session file (one line written
// and forced to the disk, as after every reading; wall time, as the disk is waited
// for), encoding that line, and building the CSV of a run as it grows.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "photometer/readings_csv.h"
#include "photometer/session_file.h"
#include "photometer/sample_readings.h"

namespace zelt {
namespace {

namespace fs = std::filesystem;

// A scratch folder beside the other temporary files (the disk a working folder is on).
struct Scratch {
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "zelt-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) dir = pattern;
    }
    ~Scratch() {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    fs::path dir;
};

void BM_AppendReading(benchmark::State& state) {
    Scratch scratch;
    SessionFileWriter writer;
    if (writer.Begin((scratch.dir / SessionFileName).string(), {"Ann Student", "", "", ""}, "1", {}) != 0) {
        state.SkipWithError("no session file");
        return;
    }
    Reading r = samples::StarB();
    for (auto _ : state) {
        ++r.Number;
        if (writer.Append(r) != 0) state.SkipWithError("append failed");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AppendReading)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_EncodeReading(benchmark::State& state) {
    Reading r = samples::StarB();
    for (auto _ : state) benchmark::DoNotOptimize(EncodeReading(r));
}
BENCHMARK(BM_EncodeReading);

void BM_ReadingsCsv(benchmark::State& state) {
    ObservingSession session;
    session.StudentNames = {"Ann Student", "Bob Student", "", ""};
    for (int i = 0; i < state.range(0); ++i) session.Add(i % 3 ? samples::StarB() : samples::SkyV());
    auto columns = ReadingColumns(true, true);
    for (auto _ : state) benchmark::DoNotOptimize(ReadingsCsv(session, columns));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadingsCsv)->Range(10, 1000)->Complexity()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zelt

BENCHMARK_MAIN();
