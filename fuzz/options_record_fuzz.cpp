// Fuzz target: any bytes as the 292-byte options record (shorter inputs are padded
// with zero bytes, longer ones cut). Every record loads, shows its values as the
// Startup dialog does and is saved back as an unedited OK would, with every value
// staying within its field and every value not edited keeping its bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "astro/astro_time.h"
#include "core/fixed_text.h"
#include "shell/phot_opts.h"
#include "shell/startup_values.h"

namespace {

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

bool SameReal(zelt::Real a, zelt::Real b) {
    return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

// The codec: a decoded value encodes to bytes that decode to the same value, and a
// canonical pattern (integer bit set, or a zero exponent) comes back byte for byte.
void CheckExtended(const uint8_t* bytes) {
    zelt::ExtendedBytes b;
    std::memcpy(b.data(), bytes, b.size());
    const zelt::Real value = zelt::DecodeExtended(b);
    const zelt::ExtendedBytes again = zelt::EncodeExtended(value);
    Check(SameReal(zelt::DecodeExtended(again), value));
    const unsigned exponent = (b[8] | (b[9] << 8)) & 0x7FFFu;
    const bool integerBit = (b[7] & 0x80u) != 0;
    if (!std::isnan(value) && exponent != 0x7FFF && (exponent == 0) != integerBit) Check(again == b);
}

// A text never reaches past its field, also without its terminator.
template <std::size_t N>
void CheckText(const char (&field)[N]) {
    Check(zelt::FieldText(field).size() <= N);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace zelt;
    PhotOpts o;
    std::memset(&o, 0, sizeof o);
    std::memcpy(&o, data, size < sizeof o ? size : sizeof o);
    const PhotOpts loaded = o;

    // Loaded: the texts stay in their fields, the reals decode, the password is
    // at most its length and sixteen characters.
    (void)(FieldText(o.Version) == OptionsVersion);
    CheckText(o.Version);
    CheckText(o.Directory);
    char (PhotOpts::*files[])[13] = {&PhotOpts::Logo256File,  &PhotOpts::Logo16File,   &PhotOpts::Title256File,
                                     &PhotOpts::Title16File,  &PhotOpts::StarFieldListFile,
                                     &PhotOpts::OnHelpFile,   &PhotOpts::StartHelpFile, &PhotOpts::DataHelpFile,
                                     &PhotOpts::UserHelpFile, &PhotOpts::ReminderFile};
    for (auto f : files) CheckText(o.*f);
    CheckText(o.TableNumber);
    CheckExtended(o.BaseMagnitude);
    for (const auto& sky : o.SkyMagnitudes) CheckExtended(sky);
    const Real base = o.BaseMagnitudeValue();
    for (int f = 0; f < 3; ++f) (void)o.SkyMagnitudeValue(f);
    const std::string password = RecallPassword(o);
    Check(password.size() <= MaxPasswordLength && password.size() <= o.PasswordLength);
    Check(password.find('\0') == std::string::npos);

    // Shown as the Startup dialog shows them (the number fields take four characters).
    const std::string dir = ShownDirectory(o);
    Check(dir.size() <= sizeof o.Directory);
    const std::string ut = ShownUTOffset(o).substr(0, 4);
    const std::string bias = ShownImageBias(o).substr(0, 4);
    const std::string magnitude = ShownBaseMagnitude(o);
    Check(magnitude.size() <= MaxText);

    // Saved back as an OK with nothing edited.
    std::string storedDir;
    if (StoredDirectory(dir, storedDir)) SetField(o.Directory, storedDir);
    for (auto f : files) SetField(o.*f, FieldText(loaded.*f));
    SetField(o.TableNumber, FieldText(loaded.TableNumber));
    o.UTOffset = ReadUTOffset(ut);
    o.ImageBias = ReadImageBias(bias);
    const Real typedBase = ReadBaseMagnitude(magnitude.substr(0, 4));
    o.SetBaseMagnitude(typedBase);
    if (RecallPassword(o) != password) StorePassword(password, o);

    Check(o.UTOffset == UTOffsetInForce(loaded));  // an offset out of range counts as 0
    Check(o.UTOffset >= MinUTOffset && o.UTOffset <= MaxUTOffset);
    Check(o.ImageBias == loaded.ImageBias);
    Check(RecallPassword(o) == password);
    Check(std::memcmp(o.PasswordData, loaded.PasswordData, sizeof o.PasswordData) == 0);
    // (a name without its terminator comes back cut to the twelve characters it may hold)
    for (auto f : files) Check(FieldText(o.*f) == FieldText(loaded.*f).substr(0, 12));
    Check(std::memcmp(o.SkyMagnitudes, loaded.SkyMagnitudes, sizeof o.SkyMagnitudes) == 0);
    if (SameReal(typedBase, base))
        Check(std::memcmp(o.BaseMagnitude, loaded.BaseMagnitude, sizeof o.BaseMagnitude) == 0);
    Check(SameReal(o.BaseMagnitudeValue(), typedBase) || std::isnan(typedBase));

    // The observation stamp with the offset in force is a proper date and time.
    DateTime local;
    local.Year = 2026;
    local.Month = 12;
    local.Day = 31;
    local.Time.Hour = 23;
    local.Time.Minute = 59;
    const DateTime stamp = UniversalTime(local, UTOffsetInForce(loaded));
    Check(stamp.Month >= 1 && stamp.Month <= 12 && stamp.Day >= 1 && stamp.Day <= 31);
    Check(stamp.Time.Hour >= 0 && stamp.Time.Hour <= 23);

    // The record written is the same 292 bytes wherever nothing changed.
    uint8_t written[sizeof(PhotOpts)];
    std::memcpy(written, &o, sizeof o);
    Check(std::memcmp(written, &loaded, offsetof(PhotOpts, Directory)) == 0);
    return 0;
}
