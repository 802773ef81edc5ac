#pragma once
// Texts in fixed-size fields: a field of n bytes holds n - 1 characters and a zero byte.
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace zelt {

inline constexpr std::size_t MaxText = 255;  // every working text is cut here

inline std::string Cut(std::string_view s, std::size_t n = MaxText) {
    return std::string(s.substr(0, n));
}

// Reads the text of a fixed field: up to the first zero byte, at most the field size.
inline std::string FieldText(const char* field, std::size_t size) {
    std::size_t n = 0;
    while (n < size && field[n] != '\0') ++n;
    return std::string(field, n);
}

// Writes a text into a fixed field, cut to size - 1 characters; the rest is zero-filled.
inline void SetField(char* field, std::size_t size, std::string_view text) {
    std::size_t n = text.size() < size ? text.size() : size - 1;
    std::memcpy(field, text.data(), n);
    std::memset(field + n, 0, size - n);
}

template <std::size_t N>
std::string FieldText(const char (&field)[N]) { return FieldText(field, N); }
template <std::size_t N>
void SetField(char (&field)[N], std::string_view text) { SetField(field, N, text); }

// Case-insensitive compare of two texts (ASCII letters).
inline bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
        if (x != y) return false;
    }
    return true;
}

}  // namespace zelt
