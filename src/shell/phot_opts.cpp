#include "shell/phot_opts.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

#include "core/dos_file.h"
#include "core/fatal.h"
#include "core/fixed_text.h"

namespace zelt {
namespace {

constexpr int ExponentBias = 16383;
constexpr int MantissaBits = 63;  // fraction bits below the explicit integer bit

void StoreExtended(uint8_t* field, Real value) {
    ExtendedBytes b = EncodeExtended(value);
    std::memcpy(field, b.data(), b.size());
}

// Keeps the field's bytes when it already holds this value (same sign, same number).
void SetExtended(uint8_t* field, Real value) {
    Real held = DecodeExtended(field);
    if (held == value && std::signbit(held) == std::signbit(value)) return;
    StoreExtended(field, value);
}

// The options file while it is read; closing it reports failures as fatal.
class OptionsReader {
public:
    explicit OptionsReader(const char* name) {
        // Only a plain file is opened: a directory or a pipe counts as not openable.
        struct stat before {};
        if (stat(name, &before) != 0 || !S_ISREG(before.st_mode)) return;
        std::FILE* f = std::fopen(name, "rb");
        if (!f) return;
        struct stat st {};
        if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
            std::fclose(f);
            return;
        }
        file_ = f;
    }
    ~OptionsReader() {
        if (file_) std::fclose(file_);
    }
    OptionsReader(const OptionsReader&) = delete;
    OptionsReader& operator=(const OptionsReader&) = delete;

    bool IsOpen() const { return file_ != nullptr; }

    // True when a whole record was read; a short file is not an error.
    bool ReadRecord(PhotOpts& opts) {
        uint8_t bytes[sizeof(PhotOpts)];
        std::size_t got = std::fread(bytes, 1, sizeof bytes, file_);
        if (got < sizeof bytes && std::ferror(file_)) FatalRunTimeError(DosReadError);
        if (got < sizeof bytes) return false;
        std::memcpy(&opts, bytes, sizeof bytes);
        return true;
    }

    void Close() {
        std::FILE* f = file_;
        file_ = nullptr;
        if (std::fclose(f) != 0) FatalRunTimeError(DosCodeFromErrno(errno));
    }

private:
    std::FILE* file_ = nullptr;
};

}  // namespace

ExtendedBytes EncodeExtended(Real value) {
    uint64_t significand = 0;
    int exponent = 0;  // biased
    Real magnitude = Extended(std::fabs(value));  // a wider long double is rounded as the file holds it
    if (std::isnan(value)) {
        exponent = 0x7FFF;
        significand = 0xC000000000000000ULL;  // the quiet NaN
    } else if (std::isinf(magnitude)) {
        exponent = 0x7FFF;
        significand = 0x8000000000000000ULL;
    } else if (magnitude != 0.0L) {
        int e = 0;
        Real m = std::frexp(magnitude, &e);  // magnitude = m * 2^e, 0.5 <= m < 1
        significand = static_cast<uint64_t>(std::ldexp(m, MantissaBits + 1));
        exponent = e - 1 + ExponentBias;
        if (exponent >= 0x7FFF) {  // a wider real beyond the field's range is its infinity
            exponent = 0x7FFF;
            significand = 0x8000000000000000ULL;
        } else if (exponent <= 0) {  // subnormal: the significand is shifted below the integer bit
            const int shift = 1 - exponent;  // a wider real below the field's smallest is zero
            significand = shift < 64 ? significand >> shift : 0;
            exponent = 0;
        }
    }
    unsigned signExponent = static_cast<unsigned>(exponent) | (std::signbit(value) ? 0x8000u : 0u);
    ExtendedBytes b{};
    for (int i = 0; i < 8; ++i) b[i] = static_cast<uint8_t>(significand >> (8 * i));
    b[8] = static_cast<uint8_t>(signExponent & 0xFF);
    b[9] = static_cast<uint8_t>(signExponent >> 8);
    return b;
}

Real DecodeExtended(const uint8_t* bytes) {
    uint64_t significand = 0;
    for (int i = 0; i < 8; ++i) significand |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    unsigned signExponent = bytes[8] | (static_cast<unsigned>(bytes[9]) << 8);
    bool negative = (signExponent & 0x8000u) != 0;
    int exponent = static_cast<int>(signExponent & 0x7FFFu);
    Real magnitude;
    if (exponent == 0x7FFF) {
        bool infinite = (significand & 0x7FFFFFFFFFFFFFFFULL) == 0;
        magnitude = infinite ? std::numeric_limits<Real>::infinity()
                             : std::numeric_limits<Real>::quiet_NaN();
    } else {
        // Subnormals (and pseudo-subnormals) share the exponent of the smallest normal;
        // a normal exponent with the integer bit clear is read for its plain value.
        int e = (exponent == 0 ? 1 : exponent) - ExponentBias - MantissaBits;
        magnitude = std::ldexp(static_cast<Real>(significand), e);
    }
    return negative ? -magnitude : magnitude;
}

Real DecodeExtended(const ExtendedBytes& bytes) { return DecodeExtended(bytes.data()); }

Real PhotOpts::BaseMagnitudeValue() const { return DecodeExtended(BaseMagnitude); }

Real PhotOpts::SkyMagnitudeValue(int filter) const {
    if (filter < 0 || filter > 2) return 0.0L;
    return DecodeExtended(SkyMagnitudes[filter]);
}

void PhotOpts::SetBaseMagnitude(Real value) { SetExtended(BaseMagnitude, value); }

void PhotOpts::SetSkyMagnitude(int filter, Real value) {
    if (filter < 0 || filter > 2) return;
    SetExtended(SkyMagnitudes[filter], value);
}

namespace {

constexpr long long RecordSize = static_cast<long long>(sizeof(PhotOpts));

// A current record in the named file: at least one whole record of our version.
bool ReadCurrentRecord(const char* name, PhotOpts& opts) {
    OptionsReader file(name);
    if (!file.IsOpen()) return false;
    PhotOpts record;
    if (!file.ReadRecord(record) || FieldText(record.Version) != OptionsVersion) return false;
    file.Close();
    opts = record;
    return true;
}

// Puts the record in place of `name` by way of the temporary file; 0 or the DOS code.
int WriteInPlace(const PhotOpts& record, const char* name, bool keepOld) {
    if (int code = DosWriteSynced(OptionsTempName, &record, sizeof record)) return code;
    if (keepOld) {
        // Only a whole old file becomes the backup: a cut-off one must not replace
        // a good PHOTOPTS.BAK. Its failure is no reason to stop.
        if (DosRename(name, OptionsBackupName) == DosOk) DosSyncFolderOf(name);
        TellSaveStep(SaveStep::OldKept, -1);
    }
    if (int code = DosRename(OptionsTempName, name)) {
        DosDelete(OptionsTempName);
        return code;
    }
    TellSaveStep(SaveStep::NewInPlace, -1);
    if (int code = DosSyncFolderOf(name)) return code;
    TellSaveStep(SaveStep::FolderSynced, -1);
    return DosOk;
}

}  // namespace

bool LoadOptions(PhotOpts& opts, const std::function<bool()>& askDeleteObsolete,
                 const std::function<void()>& tellRestored) {
    const long long size = DosRegularFileSize(OptionsFileName);
    std::error_code ignored;
    const bool missing = !std::filesystem::exists(std::filesystem::symlink_status(OptionsFileName, ignored));
    if (missing || (size >= 0 && size < RecordSize)) {
        // What a save cut short leaves behind: the backup holds the options.
        PhotOpts backup;
        if (ReadCurrentRecord(OptionsBackupName, backup)) {
            if (int code = WriteInPlace(backup, OptionsFileName, false)) FatalRunTimeError(code);
            opts = backup;
            if (tellRestored) tellRestored();
            return true;
        }
    }
    OptionsReader file(OptionsFileName);
    if (!file.IsOpen()) return false;
    if (file.ReadRecord(opts) && FieldText(opts.Version) == OptionsVersion) {
        file.Close();
        return true;
    }
    if (!askDeleteObsolete || !askDeleteObsolete()) EndProgram(0);
    file.Close();
    if (int code = DosDelete(OptionsFileName)) FatalRunTimeError(code);
    return false;
}

void SaveOptions(const PhotOpts& opts) {
    const PhotOpts copy = opts;
    const bool hadWholeFile = DosRegularFileSize(OptionsFileName) >= RecordSize;
    if (int code = WriteInPlace(copy, OptionsFileName, hadWholeFile)) FatalRunTimeError(code);
    // With no previous file to keep, no older backup stays either.
    if (!hadWholeFile && DosDelete(OptionsBackupName) == DosOk) DosSyncFolderOf(OptionsBackupName);
}

int8_t UTOffsetInForce(const PhotOpts& opts) {
    return opts.UTOffset >= MinUTOffset && opts.UTOffset <= MaxUTOffset ? opts.UTOffset : 0;
}

void SetDefaultOptions(PhotOpts& opts) {
    opts = PhotOpts{};
    SetField(opts.Version, OptionsVersion);
    SetField(opts.Directory, "");
    SetField(opts.Logo256File, "zeltlogo.bmp");
    SetField(opts.Logo16File, "zeltlg16.bmp");
    SetField(opts.Title256File, "cygnalab.bmp");
    SetField(opts.Title16File, "cygnal16.bmp");
    SetField(opts.StarFieldListFile, "PhoFiles.dat");
    SetField(opts.OnHelpFile, "ZELTHelp.hlp");
    SetField(opts.StartHelpFile, "PhoStart.hlp");
    SetField(opts.DataHelpFile, "PhoData.hlp");
    SetField(opts.UserHelpFile, "");
    SetField(opts.ReminderFile, "Reminder.pho");
    StorePassword(DefaultPassword, opts);
    opts.UTOffset = 5;
    opts.ImageBias = 1;
    StoreExtended(opts.BaseMagnitude, 8.0L);
    StoreExtended(opts.SkyMagnitudes[0], 17.33L);
    StoreExtended(opts.SkyMagnitudes[1], 17.0L);
    StoreExtended(opts.SkyMagnitudes[2], 16.0L);
    SetField(opts.TableNumber, "");
    opts.ShowMagnitudes = 1;
    opts.ShowIdComments = 0;
    opts.ShowFieldSize = 1;
    opts.TruePhotonStatistics = 0;
}

void StorePassword(std::string_view password, PhotOpts& opts) {
    std::size_t n = password.size() < MaxPasswordLength ? password.size() : MaxPasswordLength;
    opts.PasswordLength = static_cast<uint8_t>(n);
    std::size_t groups = (n + 3) / 4;
    for (std::size_t i = 0; i < groups * 4; ++i) {
        // The terminator and the unused bytes of the last group are stored as zero bytes.
        uint8_t source = i < n ? static_cast<uint8_t>(password[i]) : 0;
        opts.PasswordData[i] = static_cast<uint8_t>(source ^ 0xFF);
    }
}

std::string RecallPassword(const PhotOpts& opts) {
    std::size_t n = opts.PasswordLength;
    std::size_t groups = (n + 3) / 4;
    if (groups > 4) groups = 4;  // a corrupt length never reads past the sixteen bytes
    std::string text;
    for (std::size_t g = 0; g < groups; ++g) {
        for (std::size_t i = 0; i < 4; ++i) {
            char c = static_cast<char>(opts.PasswordData[4 * g + i] ^ 0xFF);
            if (c == '\0') break;
            text += c;
        }
    }
    return text.substr(0, n);
}

}  // namespace zelt
