#pragma once
// Doubly linked lists of record copies with one cursor, and their sorted form.
// The list owns its copies: a reference handed out stays valid until that element
// is deleted, cleared or the list is destroyed. Fields that are not sort keys may
// be changed through such a reference.
#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <cstring>
#include <cstddef>
#include <list>
#include <numeric>
#include <utility>
#include <vector>

#include "sky/cell_pool.h"

namespace zelt {

template <typename Record>
class RecordList {
public:
    // The elements live in pooled blocks: a load of many records asks the system for a
    // few large blocks instead of one allocation a record, and a list cleared and
    // filled again reuses them.
    using Storage = std::list<Record, CellAllocator<Record>>;

    RecordList() = default;
    virtual ~RecordList() { Clear(); }
    RecordList(const RecordList&) = delete;
    RecordList& operator=(const RecordList&) = delete;

    void Reset() { cursor_ = items_.end(); }

    // Cursor to the next element (the first when the cursor is none); none past the end.
    Record* Next() {
        if (cursor_ == items_.end()) cursor_ = items_.begin();
        else ++cursor_;
        return cursor_ == items_.end() ? nullptr : &*cursor_;
    }

    // Cursor to the element before it; none before the first (and from none).
    Record* Prev() {
        if (cursor_ == items_.end() || cursor_ == items_.begin()) {
            cursor_ = items_.end();
            return nullptr;
        }
        --cursor_;
        return &*cursor_;
    }

    bool IsEmpty() const { return items_.empty(); }

    // The cursor is on the last element; also true for an empty list.
    bool AtLast() const {
        if (items_.empty()) return cursor_ == items_.end();
        return cursor_ != items_.end() && std::next(cursor_) == items_.end();
    }

    void InsertFront(const Record& record) { cursor_ = items_.insert(items_.begin(), record); }

    // After the cursor, or at the front when the cursor is none.
    void InsertAfterCurrent(const Record& record) {
        auto at = cursor_ == items_.end() ? items_.begin() : std::next(cursor_);
        cursor_ = items_.insert(at, record);
    }

    // Releases the element at the cursor; the cursor moves to the one before it.
    void DeleteCurrent() {
        if (cursor_ == items_.end()) return;
        auto before = cursor_ == items_.begin() ? items_.end() : std::prev(cursor_);
        items_.erase(cursor_);
        cursor_ = before;
    }

    // Releases every element, last to first.
    void Clear() {
        while (!items_.empty()) items_.pop_back();
        cursor_ = items_.end();
    }

    std::size_t Size() const { return items_.size(); }

    // Walks that leave the cursor alone (drawing, searches).
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.cbegin(); }
    auto end() const { return items_.cend(); }

protected:
    // Makes the list n records long, in list order, for a subclass that knows their sorted
    // order: fill(i, record) is given each place as a default record. The elements held
    // are reused in their order, which saves releasing and taking them again; those beyond
    // n are released last to first. The cursor ends at none.
    template <typename Fill>
    void Refill(std::size_t n, Fill fill) {
        auto at = items_.begin();
        for (std::size_t i = 0; i < n; ++i) {
            if (at == items_.end()) {
                fill(i, items_.emplace_back());
                continue;
            }
            *at = Record();
            fill(i, *at++);
        }
        while (items_.size() > n) items_.pop_back();
        cursor_ = items_.end();
    }

    CellPool pool_;
    Storage items_{CellAllocator<Record>(&pool_)};
    typename Storage::iterator cursor_ = items_.end();
};

// How many low bits of RealOrderKey a real fills.
inline constexpr int RealOrderKeyBits = LDBL_MANT_DIG == 64 ? 80 : 128;

// An unsigned integer that orders as the real orders (finite values and infinities,
// not NaN); -0 is taken as +0, which compares equal to it.
inline unsigned __int128 RealOrderKey(long double x) {
    if (x == 0.0L) x = 0.0L;
    unsigned char bytes[sizeof x] = {};
    std::memcpy(bytes, &x, sizeof x);
    uint64_t low = 0, high = 0;
    std::memcpy(&low, bytes, 8);
#if LDBL_MANT_DIG == 64
    // The x87 real: 64 significand bits, then sign and exponent in 16.
    std::memcpy(&high, bytes + 8, 2);
    constexpr int signBit = 79;
#else
    // The quad real: its high word holds sign, exponent and the top of the significand.
    std::memcpy(&high, bytes + 8, 8);
    constexpr int signBit = 127;
#endif
    const unsigned __int128 bits = static_cast<unsigned __int128>(high) << 64 | low;
    const unsigned __int128 sign = static_cast<unsigned __int128>(1) << signBit;
    const unsigned __int128 all = sign | (sign - 1);
    return (bits & sign) ? ~bits & all : bits | sign;
}

template <typename Record>
class SortedRecordList : public RecordList<Record> {
public:
    // True when candidate must come before item.
    virtual bool Compare(const Record& item, const Record& candidate) const = 0;

    // Walks from the front to the first item the candidate must precede and inserts
    // before it, so records that compare equal keep their insertion order.
    void InsertSorted(const Record& candidate) {
        if (this->IsEmpty()) {
            this->InsertFront(candidate);
            return;
        }
        this->Reset();
        Record* item = nullptr;
        bool before = false;
        do {
            item = this->Next();
            before = Compare(*item, candidate);
        } while (!before && !this->AtLast());
        if (before) this->Prev();
        this->InsertAfterCurrent(candidate);
    }

    // Replaces the contents by the records in the order that inserting them one by one
    // with InsertSorted gives: a stable sort by Compare (which must be a strict weak
    // order on them), n log n instead of n^2. The elements are then laid out in list
    // order, so walks through the list stay cache-friendly. The cursor ends at none.
    void AssignSorted(std::vector<Record> records) {
        std::vector<std::size_t> order(records.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return Compare(records[b], records[a]);
        });
        this->Clear();
        for (std::size_t i : order) this->items_.push_back(std::move(records[i]));
        this->Reset();
    }
    // The same for records ordered by RA, then Dec (Compare must say that): the keys
    // are sorted side by side, with the file position breaking ties, so that one plain
    // sort of small entries gives the stable order.
    template <typename Records>
    void AssignSortedByPosition(Records records) {
        struct Key {
            unsigned __int128 ra, dec;
            std::size_t at;
        };
        std::vector<Key> keys;
        keys.reserve(records.size());
        for (const Record& r : records) keys.push_back({RealOrderKey(r.RA), RealOrderKey(r.Dec), keys.size()});
        std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
            if (a.ra != b.ra) return a.ra < b.ra;
            if (a.dec != b.dec) return a.dec < b.dec;
            return a.at < b.at;
        });
        this->Clear();
        // The records are taken in sorted order, far apart: each is fetched a few ahead.
        constexpr std::size_t Ahead = 8;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (i + Ahead < keys.size()) {
                const char* next = reinterpret_cast<const char*>(&records[keys[i + Ahead].at]);
                for (std::size_t line = 0; line < sizeof(Record); line += 64) __builtin_prefetch(next + line);
            }
            this->items_.push_back(std::move(records[keys[i].at]));
        }
        this->Reset();
    }
};

}  // namespace zelt
