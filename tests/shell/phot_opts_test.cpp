#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "astro/angle_text.h"
#include "core/dos_file.h"
#include "core/fatal.h"
#include "core/fixed_text.h"
#include "shell/phot_opts.h"
#include "support/scratch_folder.h"

namespace zelt {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

struct FatalError { int code; };
struct ProgramEnded { int code; };

ExtendedBytes Ext(std::initializer_list<int> b) {
    ExtendedBytes e{};
    std::size_t i = 0;
    for (int v : b) e[i++] = static_cast<uint8_t>(v);
    return e;
}

// ---- the extended-real codec ----

TEST(ExtendedCodec, ValuesAndTheirTenBytes) {
    const Real inf = std::numeric_limits<Real>::infinity();
    struct Case { Real value; ExtendedBytes bytes; } cases[] = {
        {8.0L, Ext({0, 0, 0, 0, 0, 0, 0, 0x80, 0x02, 0x40})},
        {17.0L, Ext({0, 0, 0, 0, 0, 0, 0, 0x88, 0x03, 0x40})},
        {16.0L, Ext({0, 0, 0, 0, 0, 0, 0, 0x80, 0x03, 0x40})},
        {17.33L, Ext({0xd7, 0xa3, 0x70, 0x3d, 0x0a, 0xd7, 0xa3, 0x8a, 0x03, 0x40})},
        {1.0L, Ext({0, 0, 0, 0, 0, 0, 0, 0x80, 0xff, 0x3f})},
        {-2.5L, Ext({0, 0, 0, 0, 0, 0, 0, 0xa0, 0x00, 0xc0})},
        {0.0L, Ext({0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {-0.0L, Ext({0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80})},
        {inf, Ext({0, 0, 0, 0, 0, 0, 0, 0x80, 0xff, 0x7f})},
        {-inf, Ext({0, 0, 0, 0, 0, 0, 0, 0x80, 0xff, 0xff})},
        {std::numeric_limits<Real>::max(),
         Ext({0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xfe, 0x7f})},
        {std::numeric_limits<Real>::min(), Ext({0, 0, 0, 0, 0, 0, 0, 0x80, 0x01, 0x00})},
        {std::numeric_limits<Real>::denorm_min(), Ext({1, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {std::numeric_limits<Real>::min() / 2, Ext({0, 0, 0, 0, 0, 0, 0, 0x40, 0, 0})},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeExtended(c.value), c.bytes) << static_cast<double>(c.value);
        Real back = DecodeExtended(c.bytes);
        EXPECT_EQ(back, c.value) << static_cast<double>(c.value);
        EXPECT_EQ(std::signbit(back), std::signbit(c.value));
    }
}

TEST(ExtendedCodec, AgreesWithTheMachineFormatForRandomPatterns) {
    // Every canonical pattern (normal: integer bit set; subnormal: exponent 0) decodes
    // to the value the machine holds in those bytes and encodes back to the same bytes.
    std::mt19937_64 gen(12345);
    for (int i = 0; i < 20000; ++i) {
        uint64_t significand = gen();
        unsigned exponent = static_cast<unsigned>(gen() % 0x7FFF);
        if (exponent != 0) significand |= 0x8000000000000000ULL;
        else significand &= 0x7FFFFFFFFFFFFFFFULL;
        unsigned se = exponent | (gen() & 1 ? 0x8000u : 0u);
        ExtendedBytes b{};
        for (int k = 0; k < 8; ++k) b[k] = static_cast<uint8_t>(significand >> (8 * k));
        b[8] = static_cast<uint8_t>(se);
        b[9] = static_cast<uint8_t>(se >> 8);
        Real machine = 0.0L;
        std::memcpy(&machine, b.data(), 10);  // x87 layout: what the bytes mean here
        Real decoded = DecodeExtended(b);
        ASSERT_EQ(decoded, machine) << i;
        ASSERT_EQ(std::signbit(decoded), std::signbit(machine)) << i;
        ASSERT_EQ(EncodeExtended(decoded), b) << i;
    }
}

TEST(ExtendedCodec, NonCanonicalPatternsReadForTheirValue) {
    // 8.0 as an unnormal: integer bit clear, exponent one higher
    EXPECT_EQ(DecodeExtended(Ext({0, 0, 0, 0, 0, 0, 0, 0x40, 0x03, 0x40})), 8.0L);
    // a pseudo-subnormal reads as the smallest normal
    EXPECT_EQ(DecodeExtended(Ext({0, 0, 0, 0, 0, 0, 0, 0x80, 0, 0})),
              std::numeric_limits<Real>::min());
    EXPECT_TRUE(std::isnan(DecodeExtended(Ext({1, 0, 0, 0, 0, 0, 0, 0xc0, 0xff, 0x7f}))));
    EXPECT_TRUE(std::isnan(DecodeExtended(EncodeExtended(std::nanl("")))));
}

// ---- the password ----

PhotOpts Filled(uint8_t b) {
    PhotOpts o;
    std::memset(o.PasswordData, b, sizeof o.PasswordData);
    return o;
}

TEST(Password, EveryLengthRoundTrips) {
    const std::string source = "Zz9~ \xe9\x01Qwerty!@#$%^&";
    for (std::size_t n = 0; n <= 16; ++n) {
        PhotOpts o = Filled(0x5A);
        std::string text = source.substr(0, n);
        StorePassword(text, o);
        EXPECT_EQ(o.PasswordLength, n);
        EXPECT_EQ(RecallPassword(o), text) << n;
        // groups the text does not reach keep their bytes
        for (std::size_t i = (n + 3) / 4 * 4; i < 16; ++i) EXPECT_EQ(o.PasswordData[i], 0x5A);
    }
}

TEST(Password, FiveCharactersStoreComplementsAndATerminator) {
    PhotOpts o = Filled(0x5A);
    StorePassword("ABCDE", o);
    const uint8_t want[6] = {0xBE, 0xBD, 0xBC, 0xBB, 0xBA, 0xFF};
    EXPECT_EQ(std::memcmp(o.PasswordData, want, 6), 0);
    for (int i = 8; i < 16; ++i) EXPECT_EQ(o.PasswordData[i], 0x5A);
    o.PasswordData[6] = 0x12;  // not significant
    o.PasswordData[7] = 0x00;
    EXPECT_EQ(RecallPassword(o), "ABCDE");
}

TEST(Password, ShorterPasswordLeavesTheOldLastGroupButRecallsExactly) {
    PhotOpts o;
    StorePassword("ABCDEFGHIJKL", o);
    StorePassword("VWXYZ", o);
    const uint8_t oldGroup[4] = {0xB6, 0xB5, 0xB4, 0xB3};  // "IJKL" complemented
    EXPECT_EQ(std::memcmp(o.PasswordData + 8, oldGroup, 4), 0);
    EXPECT_EQ(o.PasswordLength, 5);
    EXPECT_EQ(RecallPassword(o), "VWXYZ");
}

TEST(Password, SixteenCharactersFillEveryByteAndEmptyWritesNone) {
    PhotOpts o = Filled(0x5A);
    StorePassword("0123456789abcdef", o);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(o.PasswordData[i], static_cast<uint8_t>("0123456789abcdef"[i] ^ 0xFF));
    EXPECT_EQ(RecallPassword(o), "0123456789abcdef");

    PhotOpts e = Filled(0x5A);
    StorePassword("", e);
    EXPECT_EQ(e.PasswordLength, 0);
    for (uint8_t b : e.PasswordData) EXPECT_EQ(b, 0x5A);
    EXPECT_EQ(RecallPassword(e), "");
}

TEST(Password, OverlongTextsAndCorruptLengthsStayInTheSixteenBytes) {
    PhotOpts o = Filled(0x5A);
    StorePassword("ABCDEFGHIJKLMNOPQRSTU", o);
    EXPECT_EQ(o.PasswordLength, 16);
    EXPECT_EQ(RecallPassword(o), "ABCDEFGHIJKLMNOP");
    o.PasswordLength = 200;  // as read from a damaged file
    EXPECT_EQ(RecallPassword(o), "ABCDEFGHIJKLMNOP");
}

// ---- the options file ----

Bytes DefaultFileBytes() {
    Bytes b(292, 0);
    auto put = [&](std::size_t at, const char* text) { std::memcpy(&b[at], text, std::strlen(text)); };
    auto ext = [&](std::size_t at, ExtendedBytes e) { std::copy(e.begin(), e.end(), b.begin() + at); };
    put(0, "0.81");
    put(94, "zeltlogo.bmp");
    put(107, "zeltlg16.bmp");
    put(120, "cygnalab.bmp");
    put(133, "cygnal16.bmp");
    put(146, "PhoFiles.dat");
    put(159, "ZELTHelp.hlp");
    put(172, "PhoStart.hlp");
    put(185, "PhoData.hlp");
    put(211, "Reminder.pho");
    const uint8_t star[4] = {0xAC, 0xAB, 0xBE, 0xAD};  // "STAR" complemented
    std::memcpy(&b[224], star, 4);
    b[240] = 4;
    b[241] = 5;
    b[242] = 1;
    ext(243, Ext({0, 0, 0, 0, 0, 0, 0, 0x80, 0x02, 0x40}));
    ext(253, Ext({0xd7, 0xa3, 0x70, 0x3d, 0x0a, 0xd7, 0xa3, 0x8a, 0x03, 0x40}));
    ext(263, Ext({0, 0, 0, 0, 0, 0, 0, 0x88, 0x03, 0x40}));
    ext(273, Ext({0, 0, 0, 0, 0, 0, 0, 0x80, 0x03, 0x40}));
    b[288] = 1;
    b[290] = 1;
    return b;
}

Bytes RecordBytes(const PhotOpts& o) {
    const auto* p = reinterpret_cast<const uint8_t*>(&o);
    return Bytes(p, p + sizeof o);
}

class OptionsFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = test_support::MakeScratchFolder("zelt-phot-opts");
        previous_ = fs::current_path();
        fs::current_path(dir_);
        SetFatalReporter([](int code, const std::string&) { throw FatalError{code}; });
        SetEndProgramHook([](int code) { throw ProgramEnded{code}; });
    }
    void TearDown() override {
        SetFatalReporter({});
        SetEndProgramHook({});
        fs::current_path(previous_);
        test_support::RemoveScratchFolder(dir_);
    }

    static void Write(const char* name, const Bytes& bytes) {
        std::ofstream f(name, std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static Bytes Read(const char* name) {
        std::ifstream f(name, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    static bool Exists(const char* name) {
        std::error_code ec;
        return fs::exists(fs::symlink_status(name, ec));
    }

    // Loads with a question that counts how often it was asked and answers `yes`.
    bool Load(PhotOpts& o, bool yes = true) {
        return LoadOptions(o, [this, yes] { ++asked_; return yes; });
    }

    fs::path dir_, previous_;
    int asked_ = 0;
};

TEST_F(OptionsFile, FirstStartWritesTheDefaultsByteForByte) {
    PhotOpts o;
    EXPECT_FALSE(Load(o));
    EXPECT_EQ(asked_, 0);
    EXPECT_FALSE(Exists(OptionsFileName));  // a missing file is silent and untouched

    SetDefaultOptions(o);
    SaveOptions(o);
    Bytes want = DefaultFileBytes();
    Bytes got = Read(OptionsFileName);
    if (std::string(DefaultPassword) != "STAR") {  // another build password: compare the rest
        std::copy(got.begin() + 224, got.begin() + 241, want.begin() + 224);
        EXPECT_EQ(RecallPassword(o), DefaultPassword);
    }
    EXPECT_EQ(got, want);
    EXPECT_FALSE(Exists(OptionsBackupName));

    EXPECT_EQ(o.BaseMagnitudeValue(), 8.0L);
    EXPECT_EQ(o.SkyMagnitudeValue(0), 17.33L);
    EXPECT_EQ(o.SkyMagnitudeValue(1), 17.0L);
    EXPECT_EQ(o.SkyMagnitudeValue(2), 16.0L);
}

TEST_F(OptionsFile, ACurrentFileIsReadAsItStands) {
    Bytes file = DefaultFileBytes();
    std::memcpy(&file[13], "C:\\DATA\\", 8);
    file[241] = static_cast<uint8_t>(-3);
    file[289] = 7;  // any non-zero boolean byte is true
    Write(OptionsFileName, file);
    PhotOpts o;
    EXPECT_TRUE(Load(o));
    EXPECT_EQ(asked_, 0);
    EXPECT_EQ(RecordBytes(o), file);
    EXPECT_EQ(FieldText(o.Directory), "C:\\DATA\\");
    EXPECT_EQ(o.UTOffset, -3);
    EXPECT_TRUE(o.ShowIdComments);
}

TEST_F(OptionsFile, AnOversizedFileIsAcceptedAndTheRestGoesOnTheNextSave) {
    Bytes file = DefaultFileBytes();
    file.insert(file.end(), 100, 0xEE);
    Write(OptionsFileName, file);
    PhotOpts o;
    ASSERT_TRUE(Load(o));
    SaveOptions(o);
    EXPECT_EQ(Read(OptionsFileName), DefaultFileBytes());
    EXPECT_EQ(Read(OptionsBackupName), file);
}

struct ObsoleteCase { const char* name; Bytes file; };

std::vector<ObsoleteCase> ObsoleteFiles() {
    auto withVersion = [](const char* v, std::size_t n) {
        Bytes b = DefaultFileBytes();
        std::memset(&b[0], 0, 13);
        std::memcpy(&b[0], v, n);
        return b;
    };
    Bytes shortFile = DefaultFileBytes();
    shortFile.pop_back();
    Bytes garbage(292);
    std::mt19937 gen(7);
    for (auto& b : garbage) b = static_cast<uint8_t>(gen());
    return {
        {"291 bytes", shortFile},
        {"empty", {}},
        {"other number", withVersion("0.80", 4)},
        {"trailing blank", withVersion("0.81 ", 5)},
        {"shorter", withVersion("0.8", 3)},
        {"longer", withVersion("0.810", 5)},
        {"no terminator", withVersion("0.81xxxxxxxxx", 13)},
        {"garbage", garbage},
    };
}

TEST(OptionsText, ObsoleteQuestionAndCaptionAreExact) {
    // two blanks, then a line feed before the carriage return
    EXPECT_STREQ(ObsoleteOptionsText,
                 "Current File PHOTOPTS.INI is Obsolete.  \x0a\x0d" "Delete File and Continue?");
    EXPECT_STREQ(ObsoleteOptionsCaption, "Version Error");
    EXPECT_STREQ(OptionsVersion, "0.81");
}

TEST_F(OptionsFile, AnObsoleteFileIsDeletedOnYes) {
    for (const auto& c : ObsoleteFiles()) {
        Write(OptionsFileName, c.file);
        asked_ = 0;
        PhotOpts o;
        EXPECT_FALSE(Load(o, true)) << c.name;
        EXPECT_EQ(asked_, 1) << c.name;
        EXPECT_FALSE(Exists(OptionsFileName)) << c.name;
    }
}

TEST_F(OptionsFile, AnObsoleteFileEndsTheProgramOnNoAndStaysUnchanged) {
    for (const auto& c : ObsoleteFiles()) {
        Write(OptionsFileName, c.file);
        PhotOpts o;
        int code = -1;
        try {
            Load(o, false);
        } catch (const ProgramEnded& e) {
            code = e.code;
        }
        EXPECT_EQ(code, 0) << c.name;
        EXPECT_EQ(Read(OptionsFileName), c.file) << c.name;
        EXPECT_FALSE(Exists(OptionsBackupName)) << c.name;
    }
}

TEST_F(OptionsFile, ReplacingAnObsoleteFileLeavesNoBackup) {
    Bytes oldBackup = DefaultFileBytes();
    std::memcpy(&oldBackup[0], "0.80", 4);  // a backup of another version is no help
    Write(OptionsBackupName, oldBackup);
    Write(OptionsFileName, Bytes(50, 0x31));
    PhotOpts o;
    ASSERT_FALSE(Load(o, true));
    EXPECT_EQ(asked_, 1);
    SetDefaultOptions(o);
    SaveOptions(o);
    EXPECT_EQ(Read(OptionsFileName), DefaultFileBytes());
    EXPECT_FALSE(Exists(OptionsBackupName));
}

// Loads as the program starts: the obsolete question answered Yes, a restore noted.
struct StartResult {
    bool loaded = false;
    int asked = 0, told = 0;
};
StartResult Start(PhotOpts& o) {
    StartResult r;
    r.loaded = LoadOptions(o, [&r] { ++r.asked; return true; }, [&r] { ++r.told; });
    return r;
}

TEST_F(OptionsFile, AMissingOrCutOffFileIsRestoredFromAWholeBackup) {
    Bytes backup = DefaultFileBytes();
    backup[241] = 2;  // options of our own
    backup.insert(backup.end(), 8, 0x77);  // a backup of an oversized file serves too
    struct Case { const char* name; bool present; std::size_t size; } cases[] = {
        {"missing", false, 0}, {"empty", true, 0}, {"half", true, 146}, {"291 bytes", true, 291},
    };
    for (const auto& c : cases) {
        fs::remove(OptionsFileName);
        if (c.present) Write(OptionsFileName, Bytes(backup.begin(), backup.begin() + c.size));
        Write(OptionsBackupName, backup);
        PhotOpts o;
        StartResult r = Start(o);
        EXPECT_TRUE(r.loaded) << c.name;
        EXPECT_EQ(r.asked, 0) << c.name;
        EXPECT_EQ(r.told, 1) << c.name;
        EXPECT_EQ(RecordBytes(o), Bytes(backup.begin(), backup.begin() + 292)) << c.name;
        EXPECT_EQ(Read(OptionsFileName), Bytes(backup.begin(), backup.begin() + 292)) << c.name;
        EXPECT_EQ(Read(OptionsBackupName), backup) << c.name;
        EXPECT_FALSE(Exists(OptionsTempName)) << c.name;
    }
}

TEST_F(OptionsFile, OnlyAMissingOrShortFileIsRestoredAndOnlyFromACurrentBackup) {
    Bytes good = DefaultFileBytes();
    good[241] = 2;
    Bytes otherVersion = DefaultFileBytes();
    std::memcpy(&otherVersion[0], "0.80", 4);
    Bytes shortBackup(good.begin(), good.begin() + 291);
    struct Case {
        const char* name;
        bool iniPresent;
        Bytes ini, bak;
        bool loaded;
        int asked;
    } cases[] = {
        // a whole file of another version is asked about as before, whatever the backup
        {"obsolete 292 bytes", true, otherVersion, good, false, 1},
        {"short, backup short", true, Bytes(10, 1), shortBackup, false, 1},
        {"short, backup obsolete", true, Bytes(10, 1), otherVersion, false, 1},
        {"missing, backup short", false, {}, shortBackup, false, 0},
        {"missing, backup obsolete", false, {}, otherVersion, false, 0},
    };
    for (const auto& c : cases) {
        fs::remove(OptionsFileName);
        if (c.iniPresent) Write(OptionsFileName, c.ini);
        Write(OptionsBackupName, c.bak);
        PhotOpts o;
        StartResult r = Start(o);
        EXPECT_EQ(r.loaded, c.loaded) << c.name;
        EXPECT_EQ(r.asked, c.asked) << c.name;
        EXPECT_EQ(r.told, 0) << c.name;
        EXPECT_EQ(Read(OptionsBackupName), c.bak) << c.name;
    }
}

TEST_F(OptionsFile, ADirectoryInPlaceOfTheFileIsNotOpenable) {
    fs::create_directory(OptionsFileName);
    PhotOpts o;
    EXPECT_FALSE(Load(o));
    EXPECT_EQ(asked_, 0);
}

TEST_F(OptionsFile, SavingTwiceKeepsTheFirstAsBackup) {
    PhotOpts o;
    SetDefaultOptions(o);
    o.UTOffset = 1;
    SaveOptions(o);
    Bytes first = Read(OptionsFileName);
    o.UTOffset = 2;
    SaveOptions(o);
    EXPECT_EQ(Read(OptionsBackupName), first);
    EXPECT_EQ(Read(OptionsFileName), RecordBytes(o));
    EXPECT_EQ(Read(OptionsFileName)[241], 2);
}

TEST_F(OptionsFile, ValuesShownAndNotEditedAreWrittenBackWithTheSameBytes) {
    Bytes file = DefaultFileBytes();
    // 8.0 as an unnormal and 17.0 as an unnormal: not the bytes our encoder makes
    ExtendedBytes eight = Ext({0, 0, 0, 0, 0, 0, 0, 0x40, 0x03, 0x40});
    ExtendedBytes seventeen = Ext({0, 0, 0, 0, 0, 0, 0, 0x44, 0x04, 0x40});
    std::copy(eight.begin(), eight.end(), file.begin() + 243);
    std::copy(seventeen.begin(), seventeen.end(), file.begin() + 263);
    std::memcpy(&file[20], "junk", 4);  // bytes after a terminator are kept too
    Write(OptionsFileName, file);

    PhotOpts o;
    ASSERT_TRUE(Load(o));
    EXPECT_EQ(o.BaseMagnitudeValue(), 8.0L);
    EXPECT_EQ(o.SkyMagnitudeValue(1), 17.0L);
    // what an options dialog does with a field it shows and reads back unedited
    o.SetBaseMagnitude(TextToReal(FormatFixed(o.BaseMagnitudeValue(), 2)));
    for (int f = 0; f < 3; ++f)
        o.SetSkyMagnitude(f, TextToReal(FormatFixed(o.SkyMagnitudeValue(f), 2)));
    SaveOptions(o);
    EXPECT_EQ(Read(OptionsFileName), file);
}

TEST_F(OptionsFile, AnEditedValueGetsItsOwnBytes) {
    PhotOpts o;
    SetDefaultOptions(o);
    std::memcpy(o.BaseMagnitude, Ext({0, 0, 0, 0, 0, 0, 0, 0x40, 0x03, 0x40}).data(), 10);
    o.SetBaseMagnitude(9.0L);
    o.SetSkyMagnitude(0, 17.5L);
    o.SetSkyMagnitude(3, 1.0L);  // no such filter: ignored
    EXPECT_EQ(ExtendedBytes(std::to_array(o.BaseMagnitude)), Ext({0, 0, 0, 0, 0, 0, 0, 0x90, 0x02, 0x40}));
    EXPECT_EQ(ExtendedBytes(std::to_array(o.SkyMagnitudes[0])), Ext({0, 0, 0, 0, 0, 0, 0, 0x8c, 0x03, 0x40}));
    EXPECT_EQ(o.SkyMagnitudeValue(3), 0.0L);
}

int FatalCodeOfSave(const PhotOpts& o) {
    try {
        SaveOptions(o);
    } catch (const FatalError& e) {
        return e.code;
    }
    return 0;
}

// Two sets of options of our own, told apart by their passwords.
struct TwoOptions {
    PhotOpts a, b;
    TwoOptions() {
        SetDefaultOptions(a);
        StorePassword("ALPHA", a);
        a.UTOffset = 3;
        SetDefaultOptions(b);
        StorePassword("BRAVO-12", b);
        b.UTOffset = -4;
        SetField(b.TableNumber, "7");
    }
};

// Stops the save after the chosen step, as a crash there would; at TempOpened the
// temporary file is swapped for a full device instead.
SaveStep stopAfter = SaveStep::FolderSynced;
bool fillDisk = false;
struct SaveStopped {};
void StopSave(SaveStep step, int fd) {
    if (fillDisk && step == SaveStep::TempOpened) {
        int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
        if (full >= 0) {
            ::dup2(full, fd);
            ::close(full);
        }
        return;
    }
    if (!fillDisk && step == stopAfter) throw SaveStopped{};
}

TEST_F(OptionsFile, AFullDiskIsAFatalWriteErrorAndTheOldOptionsStay) {
    if (!Exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    TwoOptions two;
    SaveOptions(two.a);
    SaveOptions(two.a);
    const Bytes before = Read(OptionsFileName);
    fillDisk = true;
    SetSaveStepHook(StopSave);
    int code = FatalCodeOfSave(two.b);
    SetSaveStepHook(nullptr);
    fillDisk = false;
    EXPECT_EQ(code, 101);
    EXPECT_EQ(Read(OptionsFileName), before);
    EXPECT_EQ(Read(OptionsBackupName), before);
    EXPECT_FALSE(Exists(OptionsTempName));
    PhotOpts o;
    StartResult r = Start(o);
    EXPECT_TRUE(r.loaded);
    EXPECT_EQ(r.told, 0);
    EXPECT_EQ(RecallPassword(o), "ALPHA");
}

TEST_F(OptionsFile, ASaveEndedAfterAnyStepLeavesTheOldOrTheNewOptions) {
    TwoOptions two;
    struct Case { SaveStep step; bool newOnes; bool restored; } cases[] = {
        {SaveStep::TempOpened, false, false},  {SaveStep::TempWritten, false, false},
        {SaveStep::TempSynced, false, false},  {SaveStep::OldKept, false, true},
        {SaveStep::NewInPlace, true, false},   {SaveStep::FolderSynced, true, false},
    };
    for (const auto& c : cases) {
        const int step = static_cast<int>(c.step);
        for (const char* name : {OptionsFileName, OptionsBackupName, OptionsTempName}) fs::remove(name);
        SaveOptions(two.b);
        SaveOptions(two.a);  // the old options, with a backup behind them
        stopAfter = c.step;
        SetSaveStepHook(StopSave);
        bool stopped = false;
        try {
            SaveOptions(two.b);
        } catch (const SaveStopped&) {
            stopped = true;
        }
        SetSaveStepHook(nullptr);
        EXPECT_TRUE(stopped) << step;
        PhotOpts o;
        StartResult r = Start(o);
        EXPECT_TRUE(r.loaded) << step;
        EXPECT_EQ(r.asked, 0) << step;
        EXPECT_EQ(r.told, c.restored ? 1 : 0) << step;
        EXPECT_EQ(RecordBytes(o), RecordBytes(c.newOnes ? two.b : two.a)) << step;
        EXPECT_EQ(Read(OptionsFileName), RecordBytes(o)) << step;
    }
}

TEST_F(OptionsFile, KilledAtRandomMomentsOfItsSavesTheNextStartHasTheOldOrTheNewOptions) {
    // ZELT_OPTIONS_KILLS sets the number of kills for a longer run.
    const char* env = std::getenv("ZELT_OPTIONS_KILLS");
    const int kills = env ? std::max(1, std::atoi(env)) : 40;
    TwoOptions two;
    SaveOptions(two.a);
    std::mt19937 gen(20261224);
    std::uniform_int_distribution<int> delay(0, 3000);  // microseconds
    int restored = 0, newer = 0;
    for (int i = 0; i < kills; ++i) {
        std::fflush(nullptr);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child saves the two sets in turn until it is killed.
            SetFatalReporter({});
            for (;;) {
                SaveOptions(two.a);
                SaveOptions(two.b);
            }
        }
        usleep(static_cast<useconds_t>(delay(gen)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself: " << status;
        PhotOpts o;
        StartResult r = Start(o);
        ASSERT_TRUE(r.loaded) << "kill " << i << ": the defaults would apply";
        ASSERT_EQ(r.asked, 0) << "kill " << i;
        const std::string password = RecallPassword(o);
        ASSERT_TRUE(password == "ALPHA" || password == "BRAVO-12") << "kill " << i << ": " << password;
        ASSERT_EQ(RecordBytes(o), RecordBytes(password == "ALPHA" ? two.a : two.b)) << "kill " << i;
        restored += r.told;
        newer += password != "ALPHA";
    }
    std::printf("%d kills: %d restored from the backup, %d with the second set\n", kills, restored, newer);
}

TEST_F(OptionsFile, AFileThatCannotBeCreatedIsFatal) {
    fs::create_directory(OptionsFileName);
    fs::create_directory(OptionsBackupName);
    Write("PHOTOPTS.BAK/keep", {1});
    PhotOpts o;
    SetDefaultOptions(o);
    EXPECT_EQ(FatalCodeOfSave(o), 5);
}

TEST_F(OptionsFile, AVanishedWorkingDirectoryIsFatal) {
    fs::create_directory("gone");
    fs::current_path("gone");
    fs::remove(dir_ / "gone");
    PhotOpts o;
    SetDefaultOptions(o);
    int code = FatalCodeOfSave(o);
    EXPECT_TRUE(code == 2 || code == 3) << code;
    fs::current_path(dir_);
}

TEST_F(OptionsFile, AReadOnlyDirectoryIsFatal) {
    // Permissions do not bind root: the save runs in a child that gives up root first.
    TwoOptions two;
    SaveOptions(two.a);
    const Bytes before = Read(OptionsFileName);
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    std::fflush(nullptr);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0) {
            const gid_t nogroup = 65534;
            const uid_t nobody = 65534;
            if (setgroups(0, nullptr) != 0 || setgid(nogroup) != 0 || setuid(nobody) != 0) _exit(90);
        }
        SetFatalReporter({});
        SaveOptions(two.b);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 5);
    EXPECT_EQ(Read(OptionsFileName), before);
    EXPECT_FALSE(Exists(OptionsTempName));
    EXPECT_FALSE(Exists(OptionsBackupName));
}

TEST(OptionsUTOffset, AStoredValueOutsideTheRangeCountsAsZero) {
    struct Case { int stored, inForce; } cases[] = {
        {-128, 0}, {-13, 0}, {-12, -12}, {0, 0}, {5, 5}, {12, 12}, {13, 0}, {127, 0},
    };
    for (const auto& c : cases) {
        PhotOpts o;
        o.UTOffset = static_cast<int8_t>(c.stored);
        EXPECT_EQ(UTOffsetInForce(o), c.inForce) << c.stored;
        EXPECT_EQ(o.UTOffset, c.stored);  // the record keeps what the file says
    }
}

TEST_F(OptionsFile, FailingToDeleteTheObsoleteFileIsFatal) {
    Write(OptionsFileName, Bytes(10, 0));
    PhotOpts o;
    int code = 0;
    try {
        // the file goes away while the question is shown, so the delete fails
        LoadOptions(o, [] { std::remove(OptionsFileName); return true; });
    } catch (const FatalError& e) {
        code = e.code;
    }
    EXPECT_EQ(code, 2);
}

}  // namespace
}  // namespace zelt
