#include "shell/answer_key.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <vector>

#include "astro/angle_text.h"
#include "core/dos_file.h"
#include "core/fixed_text.h"
#include "diagram/zams_fit.h"
#include "diagram/zams_table.h"
#include "photometer/photometer.h"
#include "sky/sky_field.h"
#include "shell/phot_opts.h"
#include "sky/star_catalog.h"

namespace zelt {
namespace {

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string Trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

bool IsMember(const StarRecord& star) { return Lower(Trimmed(star.Comment)) == "member"; }

// A CSV field: quoted when it holds a comma, a quote or a blank at either end.
std::string CsvField(const std::string& s) {
    bool quote = !s.empty() && (s.front() == ' ' || s.back() == ' ');
    for (char c : s)
        if (c == ',' || c == '"' || c == '\r' || c == '\n') quote = true;
    if (!quote) return s;
    std::string q = "\"";
    for (char c : s) {
        if (c == '"') q += '"';
        q += c;
    }
    return q + '"';
}

// A value that rounds to zero is shown as zero, never with a minus sign.
std::string WithoutNegativeZero(std::string text) {
    if (!text.empty() && text.front() == '-' && text.find_first_of("123456789") == std::string::npos)
        text.erase(0, 1);
    return text;
}

std::string Fixed(Real value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*Lf", decimals, value);
    return WithoutNegativeZero(text);
}

// The directory as a reader can find it: an empty one is the working folder.
std::string DirectoryShown(const std::string& directory) {
    if (!directory.empty()) return directory;
    std::error_code ec;
    const std::filesystem::path current = std::filesystem::current_path(ec);
    return ec ? std::string("(the working folder)") : current.string();
}

// A star field names its stars: a file none of whose lines gives a star with an id
// (a binary or foreign file) is no star field.
bool NamesAnyStar(const StarCatalog& stars) {
    return std::any_of(stars.begin(), stars.end(), [](const StarRecord& s) { return !Trimmed(s.Id).empty(); });
}

// The photometer's noise-free readings: the sky of each filter once, then every star
// centred in the aperture, with the panel's settings as they are at the start.
class NoiseFreeReader {
public:
    explicit NoiseFreeReader(const PhotOpts& options) : options_(options) {
        options_.TruePhotonStatistics = 0;
        photometer_.NoiseFree = true;
        for (Filter f : {FilterU, FilterB, FilterV}) {
            photometer_.Filter = f;
            photometer_.PlaceStar(nullptr, 0.0L);
            Run();
        }
    }

    // The magnitude of the star in the filter; none when the model gives no magnitude.
    std::optional<Real> Read(const StarRecord& star, Filter f) {
        photometer_.Filter = f;
        photometer_.PlaceStar(&star, 0.0L);
        Run();
        if (!photometer_.MagnitudeValid || photometer_.SkyMean[f] <= 0.0L) return std::nullopt;
        return photometer_.Magnitude;
    }

private:
    void Run() {
        photometer_.StartReading(options_);
        while (photometer_.Tick() != TickReadingDone) {
        }
    }
    PhotOpts options_;
    Photometer photometer_;
};

PhotOpts OptionsOfWorkFolder() {
    PhotOpts opts{};
    SetDefaultOptions(opts);
    DosReader file;
    if (file.Open(OptionsFileName) != DosOk) return opts;
    PhotOpts read{};
    if (file.Read(&read, sizeof read) == sizeof read && FieldText(read.Version) == OptionsVersion) opts = read;
    return opts;
}

}  // namespace

int RunAnswerKey(const AnswerKeyRequest& request, std::ostream& out, std::ostream& err) {
    return RunAnswerKey(OptionsOfWorkFolder(), request, out, err);
}

int RunAnswerKey(const PhotOpts& opts, const AnswerKeyRequest& request, std::ostream& out, std::ostream& err) {
    const std::string directory = FieldText(opts.Directory);

    SkyField sky;
    sky.LoadFieldList(directory, FieldText(opts.StarFieldListFile));
    std::string fileName, title;
    if (request.Field) {
        fileName = *request.Field;
        if (fileName.empty() || fileName.find_first_of("/\\") != std::string::npos) {
            err << "photometry: --answer-key takes the name of a star field file of the directory \""
                << DirectoryShown(directory) << "\", not a path: \"" << fileName << "\"\n";
            return AnswerKeyFieldError;
        }
        title = fileName;
        // A field of the list is found in any letter case, under the name the list gives.
        if (sky.FieldList.Loaded)
            for (const StarFieldEntry& e : sky.FieldList)
                if (Lower(e.FileName) == Lower(fileName)) {
                    title = e.Title;
                    fileName = e.FileName;
                    break;
                }
    } else {
        const StarFieldEntry* start = sky.ChooseStartField();
        if (start == nullptr) {
            err << "photometry: no start field: the star field list "
                << FieldPath(directory, FieldText(opts.StarFieldListFile))
                << " cannot be read or names no field (IOResult = " << sky.FieldList.IoResult << ")\n";
            return AnswerKeyFieldError;
        }
        fileName = start->FileName;
        title = start->Title;
    }

    const std::string path = FieldPath(directory, fileName);
    StarCatalog stars;
    stars.Load(path);
    if (!stars.Loaded) {
        err << "photometry: cannot read the star field " << path << " (IOResult = " << stars.IoResult << ")\n";
        return AnswerKeyFieldError;
    }
    if (stars.ReadResult != 0) {
        err << "photometry: reading the star field " << path << " failed (IOResult = " << stars.ReadResult
            << ")\n";
        return AnswerKeyFieldError;
    }
    if (!NamesAnyStar(stars)) {
        err << "photometry: " << path << " is not a star field: no line of it gives a star with an id\n";
        return AnswerKeyFieldError;
    }

    NoiseFreeReader reader(opts);
    std::vector<ColourMagnitude> members;
    std::size_t count = 0;
    out << "id,ra_hours,dec_degrees,U,B,V,member\n";
    for (const StarRecord& star : stars) {
        ++count;
        std::array<std::optional<Real>, 3> m;
        for (Filter f : {FilterU, FilterB, FilterV}) m[f] = reader.Read(star, f);
        const bool member = IsMember(star);
        out << CsvField(star.Id) << ',' << Fixed(star.RA, 6) << ',' << Fixed(star.Dec, 5);
        for (Filter f : {FilterU, FilterB, FilterV}) out << ',' << (m[f] ? WithoutNegativeZero(FormatFixed(*m[f], 3)) : "");
        out << ',' << (member ? "yes" : "no") << '\n';
        if (member && m[FilterB] && m[FilterV]) members.push_back({*m[FilterB] - *m[FilterV], *m[FilterV]});
    }

    const Real e = request.ExcessBV;
    out << "# field: " << title << " (" << fileName << "), " << count << " stars, " << members.size()
        << " members with B and V\n";
    out << "# reddening given: E(B-V) = " << Fixed(e, 3) << ", A_V = 3.1 E(B-V) = " << Fixed(ExtinctionRatio * e, 3)
        << ", E(U-B) = 0.72 E(B-V) = " << Fixed(ExcessRatioUB * e, 3) << '\n';
    if (members.empty()) {
        out << "# nothing fitted: the field has no members\n";
        return 0;
    }
    const std::string zamsPath = FieldPath(directory, ZamsFileName);
    const ZamsLoad zams = LoadZamsTable(zamsPath);
    if (!zams.Ok) {
        out << "# nothing fitted: " << zams.Message << '\n';
        return 0;
    }
    const ZamsFit fit = FitZams(zams.Table, members, e);
    out << "# ZAMS fit: Schmidt-Kaler (1982) zero-age main sequence of " << zamsPath
        << ", least squares of the vertical offset V - A_V - M_V over the unevolved part: members with (B-V)0 from "
        << Fixed(fit.FromBminusV0, 2) << " to " << Fixed(fit.ToBminusV0, 2) << '\n';
    if (fit.Used == 0) {
        out << "# nothing fitted: no member lies in the unevolved part\n";
        return 0;
    }
    out << "# fitted: " << fit.Used << " members, (m-M)0 = " << Fixed(fit.DistanceModulus, 2) << " +- "
        << Fixed(fit.Error, 2) << " mag (rms " << Fixed(fit.Rms, 2) << ")\n";
    out << "# distance: " << Fixed(DistanceParsecs(fit.DistanceModulus), 0) << " pc\n";
    return 0;
}

}  // namespace zelt
