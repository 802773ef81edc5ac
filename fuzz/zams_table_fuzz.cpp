// Fuzz target: any bytes as the ZAMS table. A table is either refused with a message
// or holds at least two rows whose M_V and (B-V)0 grow, and interpolation inside it
// stays between its rows.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "diagram/zams_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    zelt::ZamsLoad z = zelt::ParseZamsTable(bytes, "fuzz");
    if (z.Ok != z.Message.empty()) __builtin_trap();
    if (!z.Ok) return 0;
    const auto& rows = z.Table.Rows;
    if (rows.size() < 2 || rows.size() > zelt::MaxZamsLines) __builtin_trap();
    for (std::size_t i = 1; i < rows.size(); ++i) {
        if (!(rows[i].MV > rows[i - 1].MV) || !(rows[i].BminusV0 > rows[i - 1].BminusV0)) __builtin_trap();
        const zelt::Real mid = rows[i - 1].BminusV0 + (rows[i].BminusV0 - rows[i - 1].BminusV0) / 2;
        zelt::Real mv = 0;
        if (!z.Table.MVAt(mid, mv)) __builtin_trap();
        if (std::isfinite(mv) && (mv < rows[i - 1].MV || mv > rows[i].MV)) __builtin_trap();
    }
    zelt::Real mv = 0;
    if (z.Table.MVAt(rows.front().BminusV0 - 1, mv) && rows.front().BminusV0 - 1 < rows.front().BminusV0) __builtin_trap();
    return 0;
}
