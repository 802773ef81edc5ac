// Zoom: enlarging the main window's 633 x 435 backing image for the screen (what a
// whole-window paint costs at each factor), and a whole repaint of a zoomed frame.
#include <benchmark/benchmark.h>

#include <QPixmap>
#include <memory>

#include "platform/qt/backend_peers.h"
#include "platform/qt/widgets.h"
#include "platform/window.h"
#include "platform/zoom.h"

namespace {

void BM_ScaleNearestMainWindow(benchmark::State& state) {
    const int k = static_cast<int>(state.range(0));
    plat::Image image(633, 435);
    for (int y = 0; y < 435; ++y)
        for (int x = 0; x < 633; ++x) image.SetPixel(x, y, plat::Rgb(x & 255, y & 255, (x ^ y) & 255));
    for (auto _ : state) {
        plat::Image big = plat::ScaleNearest(image, {0, 0, 633, 435}, k);
        benchmark::DoNotOptimize(big.Data());
    }
    state.SetBytesProcessed(state.iterations() * 633LL * 435 * k * k * 4);
}
BENCHMARK(BM_ScaleNearestMainWindow)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

// The frame's client area with a bordered child and a push button, grabbed as the
// screen would show it.
void BM_RepaintZoomedFrame(benchmark::State& state) {
    const int k = static_cast<int>(state.range(0));
    auto frame = std::make_unique<plat::Window>(nullptr, "bench");
    frame->SetKind(plat::WindowKind::Frame);
    frame->SetClientSize(633, 435);
    frame->Create();
    auto* child = new plat::Window(frame.get());
    child->SetStyle(plat::WindowStyle::Child(true));
    child->SetPosition(160, 20);
    child->SetSize(315, 315);
    child->Create();
    for (int i = 0; i < 9; ++i) frame->AddButton(100 + i, "Button", 5, 30 + 40 * i, 80, 24);
    plat::SetZoom(k);
    QWidget* client = frame->PeerOf()->client;
    for (auto _ : state) {
        QPixmap shot = client->grab();
        benchmark::DoNotOptimize(shot.cacheKey());
    }
    plat::SetZoom(1);
    frame->Destroy();
}
BENCHMARK(BM_RepaintZoomedFrame)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
