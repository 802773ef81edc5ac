#pragma once
// Help and reminder texts read line by line (the text-file rules of core/line_reader.h:
// Ctrl+Z ends the text).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/line_reader.h"

namespace zelt {

// The lines of a text held in memory, at most maxLines of them.
std::vector<std::string> ReadTextLines(std::string_view bytes, std::size_t maxLines);

}  // namespace zelt
