#pragma once
// Memory for the big stores of a star field (the records, the lines of the file). A
// fresh page costs the system a fault on its first touch, and a field of 100 000 stars
// touches thousands of them, so a large block is taken in huge pages where the system
// offers them; a small one comes from the ordinary allocator.
#include <cstddef>

namespace zelt {

class LargeBlock {
public:
    LargeBlock() = default;
    explicit LargeBlock(std::size_t size);
    ~LargeBlock();
    LargeBlock(LargeBlock&& other) noexcept;
    LargeBlock& operator=(LargeBlock&& other) noexcept;
    LargeBlock(const LargeBlock&) = delete;
    LargeBlock& operator=(const LargeBlock&) = delete;

    // Suitably aligned for any object; not filled.
    char* Data() const { return data_; }
    std::size_t Size() const { return size_; }

    // The size from which a block is mapped in huge pages.
    static constexpr std::size_t HugePage = std::size_t{2} << 20;

private:
    void Release();
    char* data_ = nullptr;
    std::size_t size_ = 0;
    void* mapping_ = nullptr;  // when mapped: the whole mapping and its length
    std::size_t mapped_ = 0;
};

}  // namespace zelt
