#include "sky/large_block.h"

#include <cstdint>
#include <new>
#include <utility>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#define ZELT_HUGE_PAGES 1
#endif

namespace zelt {

LargeBlock::LargeBlock(std::size_t size) : size_(size) {
#ifdef ZELT_HUGE_PAGES
    if (size >= HugePage) {
        // Mapped one huge page larger than asked, so that a whole number of huge pages
        // lies inside it on their boundary; the system may then back it with them.
        const std::size_t length = (size + HugePage - 1) / HugePage * HugePage + HugePage;
        void* p = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p != MAP_FAILED) {
            mapping_ = p;
            mapped_ = length;
            const auto at = (reinterpret_cast<std::uintptr_t>(p) + HugePage - 1) / HugePage * HugePage;
            data_ = reinterpret_cast<char*>(at);
            ::madvise(data_, length - (at - reinterpret_cast<std::uintptr_t>(p)), MADV_HUGEPAGE);
            return;
        }
    }
#endif
    data_ = static_cast<char*>(::operator new(size));
}

LargeBlock::~LargeBlock() { Release(); }

LargeBlock::LargeBlock(LargeBlock&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mapping_(std::exchange(other.mapping_, nullptr)),
      mapped_(std::exchange(other.mapped_, 0)) {}

LargeBlock& LargeBlock::operator=(LargeBlock&& other) noexcept {
    if (this != &other) {
        Release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        mapping_ = std::exchange(other.mapping_, nullptr);
        mapped_ = std::exchange(other.mapped_, 0);
    }
    return *this;
}

void LargeBlock::Release() {
#ifdef ZELT_HUGE_PAGES
    if (mapping_) {
        ::munmap(mapping_, mapped_);
        mapping_ = nullptr;
        data_ = nullptr;
        return;
    }
#endif
    ::operator delete(data_);
    data_ = nullptr;
}

}  // namespace zelt
