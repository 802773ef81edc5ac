// Fuzz target: any bytes as the texts typed into the dialogs' number fields and as
// the fields of a star file line. Up to six texts, separated by line feeds, go
// through every parser: the integer and real checks and readers, the Startup
// dialog's number readers, the set coordinates dialog's right ascension and
// declination, and the star file field readers; what they read is formatted again.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "astro/angle_text.h"
#include "astro/astro_time.h"
#include "shell/startup_values.h"

namespace {

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

void CheckFormatted(zelt::Real value, uint8_t decimals) {
    using namespace zelt;
    Check(FormatFixed(value, decimals).size() <= 255);
    Check(FormatSexagesimal(value, decimals % 4, "h ", "m ", "s ").size() <= 255);
    Check(FormatWholeMinutes(value, decimals % 4, ":", "").size() <= 255);
    if (std::isfinite(value) && std::fabs(value) < 30000.0L) {
        const Sexagesimal s = SplitSexagesimal(value);
        Check(s.Minutes >= 0 && s.Minutes <= 59 && s.Seconds >= 0.0L && s.Seconds < 60.0L);
        Check(s.Sign == 1 || s.Sign == -1);
        Check(std::fabs(JoinSexagesimal(s) - value) <= 1e-9L * (1.0L + std::fabs(value)));
    }
}

// What the set coordinates dialog does with hours (or degrees), minutes and seconds.
void CheckCoordinates(const std::vector<std::string>& f) {
    using namespace zelt;
    if (IsIntegerText(f[0]) && IsIntegerText(f[1]) && IsRealText(f[2])) {
        const int h = TextToInt(f[0]), m = TextToInt(f[1]);
        const Real s = TextToReal(f[2]);
        if (h >= 0 && h <= 23 && m >= 0 && m <= 59 && s >= 0.0L && s <= 60.0L) {
            TimeOfDay t;
            t.Hour = static_cast<int8_t>(h);
            t.Minute = static_cast<int8_t>(m);
            t.Second = static_cast<float>(s);
            const Real ra = DayFraction(t) * 2.0L * Pi;
            Check(ra >= 0.0L && ra <= 2.0L * Pi + 1e-9L);
            CheckFormatted(ra * 12.0L / Pi, 1);
        }
    }
    if (IsIntegerText(f[3]) && IsIntegerText(f[4]) && IsRealText(f[5])) {
        const int d = TextToInt(f[3]), m = TextToInt(f[4]);
        const Real s = TextToReal(f[5]);
        if (d >= -89 && d <= 89 && m >= 0 && m <= 59 && s >= 0.0L && s <= 60.0L) {
            Sexagesimal rec;
            rec.Whole = static_cast<int16_t>(d < 0 ? -d : d);
            rec.Minutes = static_cast<int16_t>(m);
            rec.Seconds = s;
            rec.Sign = static_cast<int8_t>(d < 0 || (!f[3].empty() && f[3][0] == '-') ? -1 : 1);
            const Real dec = JoinSexagesimal(rec);
            Check(std::fabs(dec) <= 90.0L);
            CheckFormatted(dec, 0);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace zelt;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (fields.size() < 6) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        fields.emplace_back(bytes.substr(start, std::min<std::size_t>(end - start, 255)));
        if (end >= bytes.size()) break;
        start = end + 1;
    }
    fields.resize(6);
    const uint8_t decimals = size ? static_cast<uint8_t>(data[0] % 12) : 0;

    for (const std::string& t : fields) {
        // The dialogs' check is stricter than the conversion (no blanks): both must end.
        (void)IsIntegerText(t);
        const int32_t n = TextToInt(t);
        Check(FormatInt(n) == std::to_string(n));
        const bool real = IsRealText(t);
        const Real r = TextToReal(t);
        if (!real) Check(r == 0.0L);
        Check(!std::isnan(r));
        CheckFormatted(r, decimals);

        const int8_t ut = ReadUTOffset(t);
        Check(ut >= -12 && ut <= 12);
        (void)ReadImageBias(t);
        const Real magnitude = ReadBaseMagnitude(t);
        Check(!std::isnan(magnitude));
        Check(FormatFixed(magnitude, 1).size() <= 255);

        // The star file field readers, field after field along the line.
        std::string_view line = t;
        for (int i = 0; i < 8 && !line.empty(); ++i) {
            uint8_t consumed = 0;
            switch (i % 3) {
                case 0: Check(ReadQuotedField(line, consumed).size() <= line.size()); break;
                case 1: (void)ReadRealField(line, consumed); break;
                default: (void)ReadIntField(line, consumed); break;
            }
            // A field may count the separator after the end of the line as well.
            Check(consumed <= line.size() + 1);
            if (consumed == 0) break;
            line.remove_prefix(std::min<std::size_t>(consumed, line.size()));
        }
    }
    CheckCoordinates(fields);
    return 0;
}
