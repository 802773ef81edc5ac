// Start-up of the program, headless: constructing the main window (which reads the
// options file) and creating it, up to its first paint with the logo picture.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/testing.h"
#include "resources/resources.h"
#include "shell/main_window.h"
#include "shell/text_window.h"

namespace {

namespace fs = std::filesystem;

// A full-size 8-bit logo (633 x 435), like the pictures the program ships with.
void WriteLogo(const fs::path& path) {
    const int width = 633, height = 435;
    const uint32_t rowSize = (8u * width + 31u) / 32u * 4u;
    const uint32_t imageSize = rowSize * height;
    const uint32_t offset = 14 + 40 + 256 * 4;
    std::vector<uint8_t> b;
    auto u16 = [&](uint32_t v) { b.push_back(v & 255); b.push_back((v >> 8) & 255); };
    auto u32 = [&](uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); };
    b.push_back('B'); b.push_back('M');
    u32(offset + imageSize); u32(0); u32(offset);
    u32(40); u32(width); u32(height); u16(1); u16(8); u32(0); u32(imageSize);
    u32(2835); u32(2835); u32(0); u32(0);
    for (int i = 0; i < 256; ++i) { b.push_back(i); b.push_back(255 - i); b.push_back(i / 2); b.push_back(0); }
    for (int y = 0; y < height; ++y)
        for (uint32_t x = 0; x < rowSize; ++x) b.push_back(static_cast<uint8_t>((x + y) & 255));
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// A working directory like the program's: a copy of the data and the two logos.
struct WorkDir {
    WorkDir() {
        std::string pattern = (fs::temp_directory_path() / "zelt-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        path = pattern;
        fs::copy(ZELT_DATA, path, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        WriteLogo(path / "zeltlg16.bmp");
        WriteLogo(path / "zeltlogo.bmp");
        previous = fs::current_path();
        fs::current_path(path);
    }
    ~WorkDir() {
        fs::current_path(previous);
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    fs::path path, previous;
};

void Open(benchmark::State& state, bool firstRun) {
    for (auto _ : state) {
        if (firstRun) {
            state.PauseTiming();
            fs::remove("PHOTOPTS.INI");
            fs::remove("PHOTOPTS.BAK");
            state.ResumeTiming();
        }
        auto main = std::make_unique<zelt::MainWindow>();
        main->Create();
        plat::testing::PumpPaints();
        benchmark::DoNotOptimize(main->Pixels().Pixel(0, 0));
        state.PauseTiming();
        main.reset();
        state.ResumeTiming();
    }
}

// The usual start: PHOTOPTS.INI is there and current.
void BM_StartupToFirstPaint(benchmark::State& state) { Open(state, false); }
// The first start in a fresh directory: defaults made and written.
void BM_FirstStartWritesDefaults(benchmark::State& state) { Open(state, true); }

BENCHMARK(BM_StartupToFirstPaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstStartWritesDefaults)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    plat::Application platform(argc, argv);
    zelt::ViewerCount = 0;
    zelt::RegisterIcons();
    WorkDir dir;
    {
        // Paints are delivered on request and no box may come up unnoticed.
        plat::testing::Session session;
        plat::testing::SetFailureHook([](const std::string& message) {
            std::fprintf(stderr, "unexpected: %s\n", message.c_str());
            std::abort();
        });
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    return 0;
}
