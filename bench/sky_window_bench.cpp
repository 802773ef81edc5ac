// The sky view's two paints: a full render of a star field into the 945 x 945 sky
// image, and a scroll step (one 311 x 311 copy plus the overlay).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/testing.h"
#include "shell/main_window.h"
#include "sky/sky_window.h"
#include "telescope/telescope_window.h"

namespace {

namespace fs = std::filesystem;
using namespace zelt;

// A field of n stars spread over the finder field about (5 h, +10 degrees).
std::string StarField(int n) {
    uint64_t state = 12345;
    auto next = [&state] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state >> 11) / 9007199254740992.0;
    };
    std::ostringstream out;
    out.precision(8);
    for (int i = 0; i < n; ++i) {
        out << "'S" << i << "' " << 5.0 + (next() - 0.5) * 0.16 << ' ' << 10.0 + (next() - 0.5) * 2.4 << ' '
            << 6.0 + next() * 8.0 << " 0.5 0.1 0 0 0 0 0 0 0 'bench'\n";
    }
    return out.str();
}

// A started observatory with the dome open, in a scratch directory.
class Observatory {
public:
    explicit Observatory(int stars) {
        char pattern[] = "/tmp/zelt-sky-bench-XXXXXX";
        if (mkdtemp(pattern) == nullptr) std::abort();
        dir_ = pattern;
        std::ofstream(dir_ / "PhoFiles.dat") << "'BENCH.DAT' 5.0 10.0 'Bench' 1\n";
        std::ofstream(dir_ / "BENCH.DAT") << StarField(stars);
        previous_ = fs::current_path();
        fs::current_path(dir_);
        session_ = std::make_unique<plat::testing::Session>();
        main_ = std::make_unique<MainWindow>();
        main_->Create();
        main_->State = MainState::LoggedIn;
        main_->OnCommand(CmStart);
        main_->TelescopePanel->Button(IdDome)->Click();
        plat::testing::AdvanceTime(101 * DomeTimerPeriod);
        main_->TelescopePanel->Button(IdTracking)->Click();
    }
    ~Observatory() {
        main_->Destroy();
        main_.reset();
        session_.reset();
        fs::current_path(previous_);
        fs::remove_all(dir_);
    }
    SkyWindow& Sky() { return *main_->SkyView; }

private:
    fs::path dir_, previous_;
    std::unique_ptr<plat::testing::Session> session_;
    std::unique_ptr<MainWindow> main_;
};

void BM_FullRender(benchmark::State& state) {
    Observatory obs(static_cast<int>(state.range(0)));
    SkyWindow& sky = obs.Sky();
    for (auto _ : state) {
        sky.RenderedScale = 0.0L;
        sky.Refresh();
        benchmark::DoNotOptimize(sky.Pixels().Data());
    }
    state.counters["stars"] = static_cast<double>(sky.Catalog().Size());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FullRender)->Arg(1000)->Arg(100)->Arg(10000)->Complexity()->Unit(benchmark::kMicrosecond);

void BM_ScrollStep(benchmark::State& state) {
    Observatory obs(1000);
    SkyWindow& sky = obs.Sky();
    sky.Refresh();
    const unsigned renders = sky.Renders;
    Real step = 1.0L;
    for (auto _ : state) {
        sky.ViewOffsetX += step;  // back and forth, never far enough to render
        step = -step;
        sky.Refresh();
        benchmark::DoNotOptimize(sky.Pixels().Data());
    }
    if (sky.Renders != renders) state.SkipWithError("a scroll step rendered");
}
BENCHMARK(BM_ScrollStep)->Unit(benchmark::kMicrosecond);

// A whole east step as the telescope makes it: offsets, scroll, and the RA line.
void BM_StepEast(benchmark::State& state) {
    Observatory obs(1000);
    SkyWindow& sky = obs.Sky();
    int n = 0;
    for (auto _ : state) {
        if (++n % 2) sky.StepEast();
        else sky.StepWest();
    }
}
BENCHMARK(BM_StepEast)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
