// Fuzz target: any bytes as a picture file. The loader must refuse, load or end
// with the run-time error, and decoding what it loaded must stay within its blocks.
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "core/fatal.h"
#include "shell/dib_image.h"

namespace {
struct RunTimeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool init = [] {
        zelt::SetFatalReporter([](int, const std::string& text) { throw RunTimeError(text); });
        return true;
    }();
    (void)init;
    zelt::MemoryDibSource source(data, size);
    zelt::DibImage dib;
    try {
        zelt::LoadDibFrom(source, dib);
    } catch (const RunTimeError&) {
        return 0;
    }
    zelt::DibCorner corner = zelt::DecodeDibCorner(dib, 633, 435);
    if (corner.pixels.size() != static_cast<size_t>(corner.width) * corner.height) __builtin_trap();
    if (dib.Loaded && dib.Palette.size() > (1u << dib.BitCount())) __builtin_trap();
    uint32_t sum = 0;
    for (uint32_t p : corner.pixels) sum += p;
    zelt::FreeDib(dib);
    return static_cast<int>(sum & 0);
}
