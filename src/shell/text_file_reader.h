#pragma once
// Reading a text file line by line: a carriage return ends a line and a line feed
// right after it belongs to that end; a line feed alone ends a line too. Ctrl+Z or
// the end of the file ends the text. Of each line at most 255 characters are kept;
// the rest of a longer line is skipped.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zelt {

inline constexpr std::size_t TextLineLimit = 255;
inline constexpr int TextEndChar = 26;  // Ctrl+Z

// Bytes of a text held in memory, read like a file.
class MemoryBytes {
public:
    explicit MemoryBytes(std::string_view bytes) : bytes_(bytes) {}
    int Get() { return pos_ < bytes_.size() ? static_cast<unsigned char>(bytes_[pos_++]) : -1; }
    void Rewind() { pos_ = 0; }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

// A byte source cut off after `limit` bytes, so that no file can hold up a reader.
template <class Source>
class LimitedSource {
public:
    LimitedSource(Source& source, std::uint64_t limit) : source_(source), left_(limit) {}
    int Get() {
        if (left_ == 0) return -1;
        --left_;
        return source_.Get();
    }

private:
    Source& source_;
    std::uint64_t left_;
};

// The lines of a byte source whose Get() gives the next byte, or -1 at its end.
template <class Source>
class TextLineReader {
public:
    explicit TextLineReader(Source& source) : source_(source) {}

    // The next line into `line`; false once the text has ended.
    bool Next(std::string& line) {
        line.clear();
        int c = Peek();
        if (c < 0 || c == TextEndChar) return false;
        for (;;) {
            c = Peek();
            if (c < 0 || c == TextEndChar) return true;  // the end is left for the next call
            Take();
            if (c == '\r') {
                if (Peek() == '\n') Take();
                return true;
            }
            if (c == '\n') return true;
            if (line.size() < TextLineLimit) line.push_back(static_cast<char>(c));
        }
    }

private:
    int Peek() {
        if (!havePending_) {
            pending_ = source_.Get();
            havePending_ = true;
        }
        return pending_;
    }
    void Take() { havePending_ = false; }

    Source& source_;
    int pending_ = -1;
    bool havePending_ = false;
};

// The lines of a text held in memory, at most maxLines of them.
std::vector<std::string> ReadTextLines(std::string_view bytes, std::size_t maxLines);

}  // namespace zelt
