#pragma once
// The instructor's answer key: every star of a field with the U, B and V the
// photometer shows for it without noise, whether it is a member, and the zero-age
// main-sequence fit to the members with the distance it gives. No window.
#include <iosfwd>
#include <optional>
#include <string>

#include "core/numeric.h"

namespace zelt {

struct PhotOpts;

struct AnswerKeyRequest {
    std::optional<std::string> Field;  // a star field file of the directory; none: the start field
    Real ExcessBV = 0.0L;              // E(B-V) of the field
};

inline constexpr int AnswerKeyFieldError = 2;

// CSV to `out`, the fit as comment lines after it; 0. A field that is missing or
// unreadable is a message on `err` and AnswerKeyFieldError. The options give the
// directory, the star field list and the photometer's base and sky magnitudes.
int RunAnswerKey(const PhotOpts& options, const AnswerKeyRequest& request, std::ostream& out,
                 std::ostream& err);
// The same with the options the program would run with in the working folder:
// PHOTOPTS.INI when it is there and current, else the defaults. Nothing is written.
int RunAnswerKey(const AnswerKeyRequest& request, std::ostream& out, std::ostream& err);

}  // namespace zelt
