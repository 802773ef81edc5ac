#include "shell/startup_values.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>

#include "astro/angle_text.h"
#include "core/fixed_text.h"
#include "shell/phot_opts.h"

namespace zelt {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t SkipDigits(std::string_view s, std::size_t i) {
    while (i < s.size() && IsDigit(s[i])) ++i;
    return i;
}

}  // namespace

std::string ShownDirectory(const PhotOpts& opts) {
    std::string dir = FieldText(opts.Directory);
    if (!dir.empty() && dir.back() == '\\') dir.pop_back();
    return dir;
}

std::string ShownUTOffset(const PhotOpts& opts) { return FormatInt(UTOffsetInForce(opts)); }

std::string ShownImageBias(const PhotOpts& opts) { return FormatInt(opts.ImageBias); }

std::string ShownBaseMagnitude(const PhotOpts& opts) { return FormatFixed(opts.BaseMagnitudeValue(), 1); }

bool StoredDirectory(std::string_view typed, std::string& stored) {
    std::string dir(typed.substr(0, DirectoryLength));
    const bool needsSeparator = !dir.empty() && dir.back() != ':' && dir.back() != '\\';
    if (needsSeparator && dir.size() >= static_cast<std::size_t>(DirectoryLength)) return false;
    if (needsSeparator) dir += '\\';
    stored = std::move(dir);
    return true;
}

int8_t ReadUTOffset(std::string_view text) {
    int32_t v = TextToInt(text);
    return static_cast<int8_t>(v >= MinUTOffset && v <= MaxUTOffset ? v : 0);
}

int8_t ReadImageBias(std::string_view text) {
    return static_cast<int8_t>(static_cast<uint8_t>(static_cast<uint32_t>(TextToInt(text)) & 0xFFu));
}

Real ReadBaseMagnitude(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    std::string number;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') number = "-";
        ++i;
    }
    std::size_t start = i;
    i = SkipDigits(text, i);
    if (i == start) return MalformedBaseMagnitude;
    if (i < text.size() && text[i] == '.') {
        std::size_t fraction = ++i;
        i = SkipDigits(text, i);
        if (i == fraction) return MalformedBaseMagnitude;
    }
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t exponent = i;
        i = SkipDigits(text, i);
        if (i == exponent) return MalformedBaseMagnitude;
    }
    if (i != text.size()) return MalformedBaseMagnitude;
    number.append(text.substr(start));
#if defined(__EMSCRIPTEN__)
    // The browser edition's C++ library reads no floating-point from_chars; the C one
    // reads the text checked above alike ("C" locale, out of range refused).
    errno = 0;
    char* end = nullptr;
    const long double value = std::strtold(number.c_str(), &end);
    if (errno == ERANGE || end != number.c_str() + number.size()) return MalformedBaseMagnitude;
#else
    long double value = 0.0L;
    auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || end != number.data() + number.size()) return MalformedBaseMagnitude;
#endif
    return value;
}

}  // namespace zelt
