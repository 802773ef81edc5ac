// Fuzz target: readings and names made from any bytes, written as CSV and read back
// with a small RFC 4180 parser: one header and one row a reading, every field exactly
// the text the log shows.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "photometer/reading_columns.h"
#include "photometer/readings_csv.h"

namespace {

class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    std::string Text() {
        std::string s;
        for (std::size_t n = Byte() % 40; n > 0 && pos_ < size_; --n) s.push_back(static_cast<char>(Byte()));
        return s;
    }
    // Values of the sizes a run produces (up to about 1e14), with up to 9 decimals:
    // the digits are what matters to the file, not the far ends of the real range.
    long double Real() {
        int64_t whole = 0;
        for (int i = 0; i < 6; ++i) whole = whole * 256 + Byte();
        if (Byte() & 1) whole = -whole;
        long double v = static_cast<long double>(whole);
        for (int n = Byte() % 10; n > 0; --n) v /= 10.0L;
        return v;
    }
    bool More() const { return pos_ < size_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// RFC 4180: fields apart by commas, records by CR LF; a quoted field may hold
// anything, with its quotes doubled. False for text that is not well-formed.
bool ParseCsv(std::string_view text, std::vector<std::vector<std::string>>& rows) {
    std::size_t i = 0;
    while (i < text.size()) {
        std::vector<std::string> row;
        for (;;) {
            std::string field;
            if (i < text.size() && text[i] == '"') {
                ++i;
                for (;;) {
                    if (i >= text.size()) return false;
                    if (text[i] == '"') {
                        if (i + 1 < text.size() && text[i + 1] == '"') {
                            field += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    field += text[i++];
                }
            } else {
                while (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
                    if (text[i] == '"') return false;
                    field += text[i++];
                }
            }
            row.push_back(field);
            if (i < text.size() && text[i] == ',') {
                ++i;
                continue;
            }
            if (text.substr(i, 2) != "\r\n") return false;
            i += 2;
            break;
        }
        rows.push_back(row);
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes in(data, size);
    zelt::ObservingSession session;
    for (auto& name : session.StudentNames) name = in.Text();
    session.TableNumber = in.Text();
    uint8_t switches = in.Byte();
    auto columns = zelt::ReadingColumns(switches & 1, switches & 2);
    while (in.More() && session.Readings().size() < 8) {
        zelt::Reading r;
        uint8_t flags = in.Byte();
        r.Filter = static_cast<zelt::Filter>(flags % 3);
        r.Stopped = flags & 4;
        r.SkyOnly = flags & 8;
        r.MagnitudeValid = flags & 16;
        r.Integrations = static_cast<uint8_t>(1 + in.Byte() % 5);
        r.Completed = r.Integrations;
        if (flags & 32) r.Star = zelt::ReadingStar{in.Text(), in.Text(), 0.0L, 0.0L};
        r.Seconds = in.Real();
        r.MeanPerSecond = in.Real();
        r.SNRatio = in.Real();
        r.SkyMean = in.Real();
        r.Magnitude = in.Real();
        r.PointingRA = in.Real();
        r.PointingDec = in.Real();
        r.JD = in.Real();
        r.UT.Year = static_cast<int16_t>(in.Byte() * 40);
        r.UT.Month = static_cast<int8_t>(1 + in.Byte() % 12);
        r.UT.Day = static_cast<int8_t>(1 + in.Byte() % 31);
        r.UT.Time.Hour = static_cast<int8_t>(in.Byte() % 24);
        r.UT.Time.Minute = static_cast<int8_t>(in.Byte() % 60);
        r.UT.Time.Second = static_cast<float>(in.Byte() % 60);
        session.Add(r);
    }

    std::string csv = zelt::ReadingsCsv(session, columns);
    std::vector<std::vector<std::string>> rows;
    if (!ParseCsv(csv, rows)) __builtin_trap();
    if (rows.size() != session.Readings().size() + 1) __builtin_trap();
    for (const auto& row : rows)
        if (row.size() != columns.size() + 3) __builtin_trap();
    for (std::size_t k = 0; k < columns.size(); ++k)
        if (rows[0][k + 3] != zelt::ColumnHeading(columns[k])) __builtin_trap();
    for (std::size_t n = 0; n < session.Readings().size(); ++n) {
        const auto& row = rows[n + 1];
        if (row[1] != session.TableNumber) __builtin_trap();
        for (std::size_t k = 0; k < columns.size(); ++k)
            if (row[k + 3] != zelt::CellText(session.Readings()[n], columns[k])) __builtin_trap();
    }
    return 0;
}
