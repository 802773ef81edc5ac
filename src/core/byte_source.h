#pragma once
// Bytes read one at a time, from a file opened for reading or from bytes already in
// memory; every text reader takes its input from here. A limit cuts the source off
// after that many bytes, so that no file can hold up a reader.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

#include "core/dos_file.h"

namespace zelt {

class ByteSource {
public:
    static constexpr std::uint64_t NoLimit = std::numeric_limits<std::uint64_t>::max();

    // The file is read from where it stands; it must outlive the source.
    explicit ByteSource(DosReader& file, std::uint64_t limit = NoLimit) : file_(&file), left_(limit) {}
    // The bytes are not copied: they must outlive the source.
    explicit ByteSource(std::string_view bytes, std::uint64_t limit = NoLimit)
        : next_(bytes.data()), end_(bytes.data() + (limit < bytes.size() ? limit : bytes.size())) {}

    // The next byte (0..255), or -1 at the end of the bytes, at the limit or after a
    // failed file read.
    int Get() {
        if (next_ != end_) return static_cast<unsigned char>(*next_++);
        return file_ ? GetFromFile() : -1;
    }

    // 0, or the DOS code of a failed file read.
    int Error() const { return file_ ? file_->Error() : 0; }

private:
    int GetFromFile() {
        if (left_ == 0) return -1;
        --left_;
        return file_->Get();
    }

    const char* next_ = nullptr;  // bytes in memory still to give
    const char* end_ = nullptr;
    DosReader* file_ = nullptr;
    std::uint64_t left_ = 0;      // bytes of the file still allowed
};

}  // namespace zelt
