#include "shell/text_file_reader.h"

namespace zelt {

std::vector<std::string> ReadTextLines(std::string_view bytes, std::size_t maxLines) {
    ByteSource source(bytes);
    LineReader reader(source, TextFileLines);
    std::vector<std::string> lines;
    std::string line;
    while (lines.size() < maxLines && reader.Next(line)) lines.push_back(line);
    return lines;
}

}  // namespace zelt
