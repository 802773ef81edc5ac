#include "core/clock_source.h"

#include <chrono>
#include <ctime>

namespace zelt {
namespace {
std::optional<ClockReading>& Fixed() {
    static std::optional<ClockReading> fixed;
    return fixed;
}
}  // namespace

ClockReading ClockSource::Read() {
    if (Fixed()) return *Fixed();
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    ClockReading r;
    r.year = static_cast<int16_t>(local.tm_year + 1900);
    r.month = static_cast<int8_t>(local.tm_mon + 1);
    r.day = static_cast<int8_t>(local.tm_mday);
    r.hour = static_cast<int8_t>(local.tm_hour);
    r.minute = static_cast<int8_t>(local.tm_min);
    r.second = static_cast<int8_t>(local.tm_sec > 59 ? 59 : local.tm_sec);
    r.hundredths = static_cast<int8_t>(ms / 10);
    return r;
}

void ClockSource::Fix(const ClockReading& reading) { Fixed() = reading; }
void ClockSource::Release() { Fixed().reset(); }

uint64_t ClockSource::SeedValue() {
    ClockReading r = Read();
    uint64_t v = static_cast<uint64_t>(r.hour) * 360000ULL + r.minute * 6000ULL +
                 r.second * 100ULL + static_cast<uint64_t>(r.hundredths);
    if (!Fixed()) {
        // Mix in the fine clock so two reseeds within one hundredth still differ.
        v ^= static_cast<uint64_t>(
                 std::chrono::steady_clock::now().time_since_epoch().count()) << 20;
    }
    return v;
}

}  // namespace zelt
