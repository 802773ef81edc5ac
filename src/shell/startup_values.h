#pragma once
// What the Startup dialog shows of the options that are not plain texts, and how it
// reads what was typed back into the record. Pure: the dialog puts these texts in
// its controls.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/numeric.h"

namespace zelt {

struct PhotOpts;

inline constexpr int DirectoryLength = 80;
inline constexpr Real MalformedBaseMagnitude = 2.5L;

// The directory without its final "\"; the numbers as whole numbers and the base
// magnitude with one decimal.
std::string ShownDirectory(const PhotOpts& opts);
std::string ShownUTOffset(const PhotOpts& opts);
std::string ShownImageBias(const PhotOpts& opts);
std::string ShownBaseMagnitude(const PhotOpts& opts);

// The directory as typed, with a "\" added unless it is empty or ends in ":" or "\";
// false (and nothing stored) when the text has no room left for that separator.
bool StoredDirectory(std::string_view typed, std::string& stored);
// How the number fields are read: a whole number outside -12 .. 12, or malformed, is 0.
int8_t ReadUTOffset(std::string_view text);
// A whole number kept in its low 8 bits; malformed is 0.
int8_t ReadImageBias(std::string_view text);
// Blanks, a sign, digits with an optional point and further digits and an optional
// exponent, using up the text; anything else (also an empty text) is 2.5.
Real ReadBaseMagnitude(std::string_view text);

}  // namespace zelt
