#include "diagram/zams_table.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "core/dos_file.h"
#include "core/byte_source.h"
#include "core/line_reader.h"

namespace zelt {
namespace {

constexpr uint64_t MaxZamsBytes = 1u << 20;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Reads a number at `pos`, moving past it; false when there is none.
bool ReadNumber(const std::string& line, std::size_t& pos, Real& value) {
    while (pos < line.size() && IsBlank(line[pos])) ++pos;
    if (pos >= line.size()) return false;
    std::size_t end = pos;
    while (end < line.size() && !IsBlank(line[end])) ++end;
    const std::string token = line.substr(pos, end - pos);
    char* stop = nullptr;
    errno = 0;
    value = std::strtold(token.c_str(), &stop);
    if (stop != token.c_str() + token.size() || errno == ERANGE || !std::isfinite(value)) return false;
    pos = end;
    return true;
}

ZamsLoad ReadTable(ByteSource& source, std::string_view name) {
    ZamsLoad result;
    const std::string where = "The ZAMS table " + std::string(name);
    LineReader reader(source, DataFileLines);
    std::string line;
    int number = 0;
    while (reader.Next(line)) {
        if (++number > MaxZamsLines) {
            result.Message = where + " has more than " + std::to_string(MaxZamsLines) + " lines.";
            return result;
        }
        std::size_t pos = 0;
        while (pos < line.size() && IsBlank(line[pos])) ++pos;
        if (pos == line.size() || line[pos] == '#') continue;
        ZamsRow row;
        Real extra = 0.0L;
        const std::string at = where + ", line " + std::to_string(number) + ": ";
        if (!ReadNumber(line, pos, row.MV) || !ReadNumber(line, pos, row.BminusV0) ||
            !ReadNumber(line, pos, row.UminusB0) || ReadNumber(line, pos, extra)) {
            result.Message = at + "three numbers expected, M_V (B-V)0 (U-B)0.";
            return result;
        }
        while (pos < line.size() && IsBlank(line[pos])) ++pos;
        if (pos != line.size()) {
            result.Message = at + "three numbers expected, M_V (B-V)0 (U-B)0.";
            return result;
        }
        if (!result.Table.Rows.empty()) {
            const ZamsRow& last = result.Table.Rows.back();
            if (row.MV <= last.MV || row.BminusV0 <= last.BminusV0) {
                result.Message = at + "M_V and (B-V)0 must grow from row to row.";
                return result;
            }
        }
        result.Table.Rows.push_back(row);
    }
    if (result.Table.Rows.size() < 2) {
        result.Message = where + " holds fewer than two rows.";
        result.Table.Rows.clear();
        return result;
    }
    result.Ok = true;
    return result;
}

}  // namespace

bool ZamsTable::MVAt(Real bminusV0, Real& mv) const {
    if (Rows.size() < 2 || bminusV0 < Rows.front().BminusV0 || bminusV0 > Rows.back().BminusV0)
        return false;
    auto hi = std::lower_bound(Rows.begin(), Rows.end(), bminusV0,
                               [](const ZamsRow& r, Real c) { return r.BminusV0 < c; });
    if (hi == Rows.begin()) {
        mv = hi->MV;
        return true;
    }
    auto lo = hi - 1;
    const Real t = (bminusV0 - lo->BminusV0) / (hi->BminusV0 - lo->BminusV0);
    mv = lo->MV + t * (hi->MV - lo->MV);
    return true;
}

ZamsLoad ParseZamsTable(std::string_view text, std::string_view name) {
    ByteSource source(text, MaxZamsBytes);
    return ReadTable(source, name);
}

ZamsLoad LoadZamsTable(std::string_view path) {
    DosReader file;
    if (int code = file.Open(path)) {
        ZamsLoad result;
        result.Message = "The ZAMS table " + std::string(path) + " cannot be opened (IOResult = " +
                         std::to_string(code) + ").";
        return result;
    }
    ByteSource source(file, MaxZamsBytes);
    ZamsLoad result = ReadTable(source, path);
    if (result.Ok && file.Error()) {
        result = ZamsLoad{};
        result.Message = "The ZAMS table " + std::string(path) + " could not be read (IOResult = " +
                         std::to_string(file.Error()) + ").";
    }
    return result;
}

Real DistanceParsecs(Real distanceModulus) { return Power(10.0L, distanceModulus / 5.0L + 1.0L); }

void ZamsShift::StepModulus(int n) { ModulusSteps = std::clamp(ModulusSteps + n, 0, MaxModulusSteps); }

void ZamsShift::StepExcess(int n) { ExcessSteps = std::clamp(ExcessSteps + n, 0, MaxExcessSteps); }

std::string ZamsShift::Text() const {
    char text[96];
    std::snprintf(text, sizeof text, "(m-M)0 = %.2Lf  E(B-V) = %.2Lf  d = %.0Lf pc", DistanceModulus(),
                  ExcessBV(), Distance());
    return text;
}

}  // namespace zelt
