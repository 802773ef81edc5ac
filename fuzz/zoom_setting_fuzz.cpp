// Fuzz target: any bytes as the zoom settings file. Only exactly "zoom=N" (N 1 to 3,
// an optional line end) gives a factor; everything else gives none.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "shell/zoom_setting.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const int factor = zelt::ParseZoomSetting(text);
    if (factor < 0 || factor > 3) __builtin_trap();
    if (factor != 0) {
        const std::string written = "zoom=" + std::to_string(factor);
        if (text != written && text != written + "\n") __builtin_trap();
    }
    return 0;
}
