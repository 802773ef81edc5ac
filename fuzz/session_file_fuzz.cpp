// Fuzz target: any bytes as a session file. The reader never fails; damage always
// comes with a reason; every reading it accepts encodes and reads back to the same
// line; and a file written from those readings reads back whole and undamaged.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "photometer/session_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    zelt::SessionFileContents got = zelt::ParseSessionFile(bytes);
    if (got.Damaged == got.Problem.empty()) __builtin_trap();

    std::string again = zelt::EncodeSessionHeader(got.StudentNames, got.TableNumber) + "\n";
    for (const zelt::Reading& r : got.Readings) {
        std::string line = zelt::EncodeReading(r);
        zelt::Reading back;
        if (!zelt::DecodeReading(line, back)) __builtin_trap();
        if (zelt::EncodeReading(back) != line) __builtin_trap();
        again += line + "\n";
    }
    zelt::SessionFileContents reread = zelt::ParseSessionFile(again);
    if (reread.Damaged || reread.Readings.size() != got.Readings.size()) __builtin_trap();
    if (reread.StudentNames != got.StudentNames || reread.TableNumber != got.TableNumber) __builtin_trap();
    return 0;
}
