#pragma once
// The instructor's answer key: every star of a field with the U, B and V the
// photometer shows for it without noise, whether it is a member, and the zero-age
// main-sequence fit to the members with the distance it gives. No window.
#include <iosfwd>
#include <optional>
#include <string>

#include "core/numeric.h"
#include "shell/phot_opts.h"

namespace zelt {

struct AnswerKeyRequest {
    PhotOpts Options;              // directory, star field list, base and sky magnitudes
    std::optional<std::string> Field;  // a star field file of the directory; none: the start field
    Real ExcessBV = 0.0L;          // E(B-V) of the field
};

inline constexpr int AnswerKeyFieldError = 2;

// CSV to `out`, the fit as comment lines after it; 0. A field that is missing or
// unreadable is a message on `err` and AnswerKeyFieldError.
int RunAnswerKey(const AnswerKeyRequest& request, std::ostream& out, std::ostream& err);

// The options the program would run with: PHOTOPTS.INI of the working directory when
// it is there and current, else the defaults. Nothing is written.
PhotOpts OptionsForAnswerKey();

}  // namespace zelt
