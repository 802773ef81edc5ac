#include "sky/star_catalog.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "astro/angle_text.h"
#include "astro/plain_decimal.h"
#include "core/dos_file.h"
#include "core/fixed_text.h"
#include "core/random_source.h"
#include "sky/large_block.h"

namespace zelt {
namespace {

// Reads the fields of one line from the front, dropping what each field consumed. The
// rules are those of the field readers (ReadQuotedField, ReadRealField, ReadIntField),
// taken in place: no text is made for a field that is only converted.
class FieldCursor {
public:
    explicit FieldCursor(std::string_view line) : next_(line.data()), end_(line.data() + line.size()) {}

    // Up to the next quote after the first; the character after the closing quote is
    // consumed too. Without a closing quote the text is empty.
    std::string_view Quoted() {
        const char* open = std::find(next_, end_, '\'');
        const char* text = open == end_ ? next_ : open + 1;
        const char* close = std::find(text, end_, '\'');
        const std::string_view field = close == end_ ? std::string_view() : std::string_view(text, close - text);
        Drop(static_cast<std::size_t>(text - next_) + (close == end_ ? 0 : close - text + 1) + 1);
        return field;
    }
    std::string Quoted(std::size_t limit) { return Cut(Quoted(), limit); }
    // A plain decimal ending at a blank or at the line's end (nearly every number of a
    // star file) is read where it stands; anything else goes the field reader's way.
    void Number(Real& out) {
        const char* start = SkipBlanks();
        PlainDecimal d;
        const char* after = ScanPlainDecimal(start, end_, d);
        if (after != nullptr && (after == end_ || *after == ' ')) {
            DropTo(after == end_ ? start : after + 1);
            PlainDecimalValue(d, out);
        } else {
            out = TextToReal(Blanked());
        }
    }
    Real Number() {
        Real value;
        Number(value);
        return value;
    }
    // The same for an integer of at most nine digits, which always fits.
    int32_t Integer() {
        const char* start = SkipBlanks();
        const char* p = start;
        const bool negative = p != end_ && *p == '-';
        if (p != end_ && (*p == '-' || *p == '+')) ++p;
        const char* const digits = p;
        int32_t value = 0;
        while (p != end_ && p - digits < 9 && static_cast<unsigned char>(*p - '0') < 10) value = value * 10 + (*p++ - '0');
        // No digit, a tenth digit or anything else in the field: the field reader decides.
        if (p == digits || (p != end_ && *p != ' ')) return TextToInt(Blanked());
        DropTo(p == end_ ? start : p + 1);
        return negative ? -value : value;
    }

private:
    // The field after any blanks, up to the next blank, which is consumed with it; a
    // field that ends the line is not consumed (the next field reads it again).
    std::string_view Blanked() {
        const char* start = SkipBlanks();
        const char* blank = std::find(start, end_, ' ');
        DropTo(blank == end_ ? start : blank + 1);
        return {start, static_cast<std::size_t>(blank - start)};
    }
    const char* SkipBlanks() const {
        const char* p = next_;
        while (p != end_ && *p == ' ') ++p;
        return p;
    }
    void DropTo(const char* p) { next_ = p; }
    void Drop(std::size_t n) { next_ += n < static_cast<std::size_t>(end_ - next_) ? n : end_ - next_; }

    const char* next_;
    const char* end_;
};
// The field readers cut what they are given at MaxText; a line never comes longer.
static_assert(FileLineLength <= MaxText);

// Opens a list file and hands it to readAll; false when it did not open
// (an empty path is a file not found).
template <typename List, typename ReadAll>
bool OpenAndRead(List& list, std::string_view path, ReadAll readAll) {
    if (path.empty()) return false;
    DosReader file;
    list.IoResult = static_cast<int16_t>(file.Open(path));
    list.Loaded = list.IoResult == 0;
    if (!list.Loaded) return false;
    ByteSource source(file);
    readAll(source);
    list.ReadResult = static_cast<int16_t>(source.Error());
    return true;
}

// The same for a file's contents already in memory, which counts as opened.
template <typename List, typename ReadAll>
void ReadFromText(List& list, std::string_view text, ReadAll readAll) {
    list.IoResult = 0;
    list.Loaded = true;
    ByteSource source(text);
    readAll(source);
}

}  // namespace

std::string TooManyStarsText(std::string_view path, std::size_t limit) {
    return Cut("The star field " + std::string(path) + " holds more than " + std::to_string(limit) +
               " stars: only its first " + std::to_string(limit) + " are read.");
}

namespace {
// Reads the identifier (unless it is not wanted), right ascension and declination of a
// line, leaving the cursor at the fields after them.
void ReadLineStart(FieldCursor& f, Real& ra, Real& dec, std::string* id = nullptr) {
    if (id) *id = f.Quoted(StarIdLength);
    else (void)f.Quoted();
    f.Number(ra);
    f.Number(dec);
}

// The fields of a star line after its declination.
void ReadStarFieldsAfterDec(FieldCursor& f, StarRecord& s) {
    f.Number(s.V);
    f.Number(s.BminusV);
    f.Number(s.UminusB);
    f.Number(s.Extra);
    Real unused;
    f.Number(unused);
    (void)f.Integer();
    (void)f.Integer();
    (void)f.Integer();
    s.Hidden = static_cast<uint8_t>(f.Integer());
    s.Code = static_cast<int16_t>(static_cast<uint16_t>(f.Integer()));
    s.Comment = f.Quoted(StarCommentLength);
}

// A whole star line, already cut to FileLineLength, into the record.
void ReadStarLine(std::string_view line, StarRecord& s) {
    FieldCursor f(line);
    ReadLineStart(f, s.RA, s.Dec, &s.Id);
    ReadStarFieldsAfterDec(f, s);
}
}  // namespace

StarRecord ParseStarLine(std::string_view line) {
    StarRecord s;
    ReadStarLine(line.substr(0, FileLineLength), s);
    return s;
}

StarFieldEntry ParseFieldEntryLine(std::string_view line) {
    FieldCursor f(line.substr(0, FileLineLength));
    StarFieldEntry e;
    e.FileName = f.Quoted(FieldFileNameLength);
    e.RA = f.Number();
    e.Dec = f.Number();
    e.Title = f.Quoted(FieldTitleLength);
    e.IsStart = static_cast<uint8_t>(f.Integer()) != 0;
    return e;
}

namespace {
// The search declination's cosine is the same for every record: taken once a search.
Real Distance(Real dRA, Real dec, Real cosDec, Real recordDec) {
    Real x = 15.0L * dRA / cosDec;
    Real y = dec - recordDec;
    return std::sqrt(x * x + y * y);
}

Real EntryRA(Real ra, Real entryRA) {
    Real dRA = std::fabs(ra - entryRA);
    return dRA > 12.0L ? 24.0L - dRA : dRA;
}

Real CosDec(Real dec) { return std::cos(DegToRad(dec)); }
}  // namespace

Real SkyDistance(Real ra, Real dec, const StarRecord& star) {
    return Distance(ra - star.RA, dec, CosDec(dec), star.Dec);
}

Real SkyDistance(Real ra, Real dec, const StarFieldEntry& entry) {
    return Distance(EntryRA(ra, entry.RA), dec, CosDec(dec), entry.Dec);
}

// ---- StarCatalog ----

void StarCatalog::Begin() {
    MaxRA = 0.0L;
    MinRA = 24.0L;
    MaxDec = -90.0L;
    MinDec = 90.0L;
    LastDistance = 0.0L;
    Loaded = false;
    IoResult = DosFileNotFound;
    ReadResult = 0;
    TooManyStars = false;
    // The stars stay until the read replaces them (reusing their places) or the open fails.
}

namespace {
// The lines of a star field kept for the sort, copied out of the reader's buffer into
// large blocks (a line is at most FileLineLength characters).
class LineStore {
public:
    std::string_view Add(std::string_view line) {
        if (blocks_.empty() || size_ - used_ < line.size()) {
            // Blocks double from 64 KB to 8 MB, so a small field takes little and a
            // large one is kept in huge pages.
            size_ = blocks_.empty() ? FirstBlock : std::min(size_ * 2, LastBlock);
            blocks_.emplace_back(size_);
            used_ = 0;
        }
        char* at = blocks_.back().Data() + used_;
        std::memcpy(at, line.data(), line.size());
        used_ += line.size();
        return {at, line.size()};
    }

private:
    static constexpr std::size_t FirstBlock = std::size_t{1} << 16, LastBlock = std::size_t{1} << 23;
    static_assert(FirstBlock >= FileLineLength);
    std::vector<LargeBlock> blocks_;
    std::size_t size_ = 0, used_ = 0;
};

// A star line in the sort: the leading 192 bits of its order key (the right
// ascension's key, then the declination's, then the line's place in the file), and
// where the line is. On the x87 real that is the whole key; on the quad real the
// declination's last 64 bits are left to the comparison.
struct LineKey {
    uint64_t High, Next, Last;
    const char* Text;
    uint32_t Line;   // its place in the file
    uint8_t Length;  // of the line as kept
};
static_assert(FileLineLength <= UINT8_MAX);

#if LDBL_MANT_DIG != 64
Real LineDec(const LineKey& k) {
    FieldCursor f({k.Text, k.Length});
    Real ra, dec;
    ReadLineStart(f, ra, dec);
    return dec;
}
#endif

LineKey MakeLineKey(Real ra, Real dec, uint32_t line) {
    using U128 = unsigned __int128;
    const U128 raKey = RealOrderKey(ra), decKey = RealOrderKey(dec);
    LineKey k{};
    k.Line = line;
#if LDBL_MANT_DIG == 64
    static_assert(RealOrderKeyBits == 80);
    k.High = static_cast<uint64_t>(raKey >> 16);
    k.Next = static_cast<uint64_t>(raKey & 0xFFFF) << 48 | static_cast<uint64_t>(decKey >> 32);
    k.Last = static_cast<uint64_t>(decKey & 0xFFFFFFFF) << 32 | line;
#else
    static_assert(RealOrderKeyBits == 128);
    k.High = static_cast<uint64_t>(raKey >> 64);
    k.Next = static_cast<uint64_t>(raKey);
    k.Last = static_cast<uint64_t>(decKey >> 64);
#endif
    return k;
}

// Ascending right ascension, then declination, then place in the file: the order of
// inserting the lines one by one. The readers never give NaN (what does not convert
// reads as 0), so this is a strict total order.
bool LinePrecedes(const LineKey& a, const LineKey& b) {
    if (a.High != b.High) return a.High < b.High;
    if (a.Next != b.Next) return a.Next < b.Next;
    if (a.Last != b.Last) return a.Last < b.Last;
#if LDBL_MANT_DIG != 64
    // The same right ascension and nearly the same declination: the lines are read again.
    const auto decA = RealOrderKey(LineDec(a)), decB = RealOrderKey(LineDec(b));
    if (decA != decB) return decA < decB;
#endif
    return a.Line < b.Line;
}

// Sorts the keys by LinePrecedes: for a large field a stable counting sort by the first
// 64 bits, 16 at a time from the lowest (skipping the digits all keys share), then a
// sort of each run of keys whose first 64 bits are equal.
void SortLines(std::vector<LineKey>& keys) {
    // A small field is sorted directly: the counting passes would cost more.
    if (keys.size() < 4096) {
        std::sort(keys.begin(), keys.end(), LinePrecedes);
        return;
    }
    constexpr int DigitBits = 16;
    constexpr std::size_t Digits = std::size_t{1} << DigitBits;
    uint64_t differing = 0;
    for (const LineKey& k : keys) differing |= k.High ^ keys.front().High;
    std::vector<LineKey> sorted(keys.size());
    std::vector<uint32_t> starts;
    for (int shift = 0; shift < 64; shift += DigitBits) {
        if (((differing >> shift) & (Digits - 1)) == 0) continue;
        starts.assign(Digits, 0);
        for (const LineKey& k : keys) ++starts[(k.High >> shift) & (Digits - 1)];
        uint32_t at = 0;
        for (uint32_t& start : starts) at += std::exchange(start, at);
        for (const LineKey& k : keys) sorted[starts[(k.High >> shift) & (Digits - 1)]++] = k;
        keys.swap(sorted);
    }
    for (auto run = keys.begin(); run != keys.end();) {
        auto end = std::find_if(run + 1, keys.end(), [&](const LineKey& k) { return k.High != run->High; });
        if (end - run > 1)
            std::sort(run, end, LinePrecedes);
        run = end;
    }
}
}  // namespace

// The lines are read once for their positions and sorted by them; each star is then
// read into its place in the list, so that no record is built twice or moved.
void StarCatalog::ReadAll(ByteSource& source) {
    LineReader lines(source, DataFileLines);
    LineStore store;
    std::vector<LineKey> keys;
    std::string_view line;
    while (lines.Next(line)) {
        if (keys.size() >= std::min<std::size_t>(StarLimit, UINT32_MAX)) {
            TooManyStars = true;
            break;
        }
        line = store.Add(line.substr(0, FileLineLength));
        FieldCursor f(line);
        Real ra, dec;
        ReadLineStart(f, ra, dec);
        if (ra > MaxRA) MaxRA = ra;
        if (ra < MinRA) MinRA = ra;
        if (dec > MaxDec) MaxDec = dec;
        if (dec < MinDec) MinDec = dec;
        LineKey& key = keys.emplace_back(MakeLineKey(ra, dec, static_cast<uint32_t>(keys.size())));
        key.Text = line.data();
        key.Length = static_cast<uint8_t>(line.size());
    }
    SortLines(keys);
    // The lines are taken in sorted order, far apart in the store: each is fetched well
    // ahead, so that a busy memory does not hold up the reading.
    constexpr std::size_t Ahead = 16;
    Refill(keys.size(), [&keys](std::size_t i, StarRecord& star) {
        if (i + Ahead < keys.size()) {
            const LineKey& next = keys[i + Ahead];
            __builtin_prefetch(next.Text);
            __builtin_prefetch(next.Text + next.Length);
        }
        ReadStarLine({keys[i].Text, keys[i].Length}, star);
    });
}

void StarCatalog::Load(std::string_view path) {
    Begin();
    if (OpenAndRead(*this, path, [this](ByteSource& source) { ReadAll(source); }))
        RandomSource::ReseedFromClock();
    else
        Clear();
}

void StarCatalog::LoadText(std::string_view text) {
    Begin();
    ReadFromText(*this, text, [this](ByteSource& source) { ReadAll(source); });
    RandomSource::ReseedFromClock();
}

const StarRecord* StarCatalog::FindNearest(Real ra, Real dec, Real radius) const {
    if (!Loaded) return nullptr;
    Real best = radius;
    const StarRecord* found = nullptr;
    LastDistance = 0.0L;
    const Real cosDec = CosDec(dec);
    for (const StarRecord& star : *this) {
        Real d = Distance(ra - star.RA, dec, cosDec, star.Dec);
        if (d < best) {
            best = d;
            found = &star;
        }
    }
    if (found) LastDistance = best;
    return found;
}

StarRecord* StarCatalog::FindNearest(Real ra, Real dec, Real radius) {
    return const_cast<StarRecord*>(std::as_const(*this).FindNearest(ra, dec, radius));
}

// ---- StarFieldList ----

void StarFieldList::Begin() {
    LastDistance = 0.0L;
    Loaded = false;
    IoResult = DosFileNotFound;
    ReadResult = 0;
    Clear();
}

void StarFieldList::ReadAll(ByteSource& source) {
    LineReader lines(source, DataFileLines);
    std::vector<StarFieldEntry> entries;
    std::string_view line;
    while (entries.size() < MaxFileRecords && lines.Next(line))
        entries.push_back(ParseFieldEntryLine(line));
    AssignSortedByPosition(std::move(entries));
}

void StarFieldList::Load(std::string_view path) {
    Begin();
    OpenAndRead(*this, path, [this](ByteSource& source) { ReadAll(source); });
}

void StarFieldList::LoadText(std::string_view text) {
    Begin();
    ReadFromText(*this, text, [this](ByteSource& source) { ReadAll(source); });
}

const StarFieldEntry* StarFieldList::FindNearest(Real ra, Real dec) const {
    if (!Loaded) return nullptr;
    Real best = 21600.0L;
    const StarFieldEntry* found = nullptr;
    LastDistance = 0.0L;
    const Real cosDec = CosDec(dec);
    for (const StarFieldEntry& entry : *this) {
        Real d = Distance(EntryRA(ra, entry.RA), dec, cosDec, entry.Dec);
        if (d < best) {
            best = d;
            found = &entry;
        }
    }
    if (found) LastDistance = best;
    return found;
}

StarFieldEntry* StarFieldList::FindNearest(Real ra, Real dec) {
    return const_cast<StarFieldEntry*>(std::as_const(*this).FindNearest(ra, dec));
}

}  // namespace zelt
