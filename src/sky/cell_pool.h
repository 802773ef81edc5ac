#pragma once
// Storage for many objects of one size: cells cut from large blocks, freed cells kept
// for the next allocation, every block given back when the pool goes. A list whose
// nodes come from here asks the system for a few blocks instead of one allocation a
// record, and a list cleared and filled again reuses them.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

#include "sky/large_block.h"

namespace zelt {

class CellPool {
public:
    CellPool() = default;
    CellPool(const CellPool&) = delete;
    CellPool& operator=(const CellPool&) = delete;

    // The first size asked for becomes the cell size; other sizes (and arrays) are
    // passed to the system allocator.
    void* Allocate(std::size_t size) {
        if (cell_ == 0) cell_ = std::max(RoundUp(size), sizeof(Free));
        if (RoundUp(size) != cell_) return ::operator new(size);
        if (free_) {
            Free* cell = free_;
            free_ = cell->next;
            return cell;
        }
        // Cut from the newest block in order: a fresh block is touched only where its
        // cells are used.
        if (next_ == end_) Grow();
        char* cell = next_;
        next_ += cell_;
        return cell;
    }
    void Deallocate(void* p, std::size_t size) {
        if (RoundUp(size) != cell_) {
            ::operator delete(p);
            return;
        }
        auto* cell = static_cast<Free*>(p);
        cell->next = free_;
        free_ = cell;
    }

private:
    struct Free {
        Free* next;
    };
    static constexpr std::size_t Align = alignof(std::max_align_t);
    static std::size_t RoundUp(std::size_t n) { return (n + Align - 1) / Align * Align; }

    // Blocks double from 64 cells up to 65536, so a large field takes few of them.
    void Grow() {
        const std::size_t cells = std::min<std::size_t>(std::size_t{64} << std::min<std::size_t>(blocks_.size(), 10), 65536);
        blocks_.emplace_back(cells * cell_);
        next_ = blocks_.back().Data();
        end_ = next_ + cells * cell_;
    }
    std::vector<LargeBlock> blocks_;
    char* next_ = nullptr;
    char* end_ = nullptr;
    Free* free_ = nullptr;
    std::size_t cell_ = 0;
};

// A standard allocator drawing from one pool; copies (and rebinds) share it.
template <typename T>
class CellAllocator {
public:
    using value_type = T;
    explicit CellAllocator(CellPool* pool) : pool_(pool) {}
    template <typename U>
    CellAllocator(const CellAllocator<U>& other) : pool_(other.Pool()) {}

    T* allocate(std::size_t n) { return static_cast<T*>(pool_->Allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) { pool_->Deallocate(p, n * sizeof(T)); }
    CellPool* Pool() const { return pool_; }

    template <typename U>
    bool operator==(const CellAllocator<U>& other) const { return pool_ == other.Pool(); }

private:
    CellPool* pool_;
};

}  // namespace zelt
