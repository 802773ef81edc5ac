#include "diagram/class_results_window.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <utility>

#include "core/dos_file.h"
#include "core/fixed_text.h"
#include "diagram/button_row.h"
#include "diagram/diagram_window.h"
#include "diagram/plot_drawing.h"
#include "diagram/png_writer.h"
#include "shell/file_name_dialog.h"
#include "shell/phot_opts.h"
#include "shell/save_file_as.h"
#include "sky/sky_field.h"

namespace zelt {
namespace {

constexpr int LineHeight = 15;
constexpr int TextLeft = 28;        // right of the group's mark
constexpr int TableColumns = 76;    // characters of a table line
constexpr int SymbolSize = 3;       // half the width of a mark
constexpr plat::Colour SkippedColour = plat::Rgb(160, 0, 0);

constexpr ButtonPlace Buttons[] = {
    {IdClassFiles, "Files...", 6, 72},
    {IdClassExcessLess, "E -", 86, 48},
    {IdClassExcessMore, "E +", 136, 48},
    {IdClassSaveCsv, "Save CSV...", 196, 100},
    {IdClassSavePicture, "Save Picture...", 300, 116},
};

std::string Fixed(Real value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*Lf", decimals, value);
    return text;
}

std::string Cut(std::string text, std::size_t width) {
    if (text.size() > width) text = text.substr(0, width - 3) + "...";
    return text;
}

std::size_t TableGroups(const ClassResults& r) { return std::min<std::size_t>(r.Groups.size(), MaxTableGroups); }
std::size_t TableSkipped(const ClassResults& r) { return std::min<std::size_t>(r.Skipped.size(), MaxTableSkipped); }

// Lines of the table: heading, groups (and a line for those not shown), mean, files left out.
int TableLines(const ClassResults& r) {
    return 2 + static_cast<int>(TableGroups(r)) + (r.Groups.size() > TableGroups(r) ? 1 : 0) +
           static_cast<int>(TableSkipped(r)) + (r.Skipped.size() > TableSkipped(r) ? 1 : 0);
}

std::string GroupLine(const GroupResult& g) {
    char line[160];
    std::snprintf(line, sizeof line, "%-32s %5zu %6s %7s %7s  ", Cut(GroupLabel(g.Group), 32).c_str(), g.Measured,
                  g.Fit.Fitted ? std::to_string(g.Fit.Used).c_str() : "-",
                  g.Fit.Fitted ? Fixed(g.Fit.Modulus, 2).c_str() : "-",
                  g.Fit.Fitted ? Fixed(g.Distance(), 0).c_str() : "-");
    std::string note = g.Fit.Note;
    if (!g.Group.Notes.empty()) note += (note.empty() ? "" : "; ") + g.Group.Notes.front();
    return Cut(line + note, TableColumns);
}

std::string MeanLine(const ClassResults& r) {
    const std::string excess = "E(B-V) = " + Fixed(r.ExcessBV, 3);
    if (r.FittedGroups == 0) return "Class: no group fitted, " + excess;
    std::string line = "Class mean (m-M)0 = " + Fixed(r.Mean, 2);
    if (r.FittedGroups > 1) line += " +- " + Fixed(r.Scatter, 2);
    line += " (" + std::to_string(r.FittedGroups) + (r.FittedGroups == 1 ? " group" : " groups, s.d.") + "), " +
            Fixed(DistanceParsecs(r.Mean), 0) + " pc, " + excess;
    return line;
}

// Every group's measured stars, V against B-V.
std::vector<DiagramPoint> AllPoints(const ClassResults& r) {
    std::vector<DiagramPoint> points;
    for (std::size_t g = 0; g < r.Groups.size(); ++g)
        for (const GroupStar& s : r.Groups[g].Group.Stars)
            if (s.HasBV()) points.push_back({s.BminusV(), s.V(), g});
    return points;
}

}  // namespace

plat::Colour GroupColour(std::size_t group) {
    constexpr plat::Colour Colours[] = {plat::Rgb(0, 0, 0),     plat::Rgb(0, 70, 200),  plat::Rgb(0, 130, 0),
                                        plat::Rgb(190, 0, 170), plat::Rgb(150, 90, 0),  plat::Rgb(0, 140, 140),
                                        plat::Rgb(230, 110, 0), plat::Rgb(110, 40, 160)};
    return Colours[group % 8];
}

void DrawGroupSymbol(plat::Surface& dc, int x, int y, std::size_t group) {
    const plat::Colour colour = GroupColour(group);
    const int r = SymbolSize;
    dc.SelectPen(plat::Pen{plat::Pen::Solid, colour, 1});
    dc.SelectBrush(plat::Brush{plat::Brush::Solid, colour});
    switch (group % 8) {
        case 0: dc.Ellipse(plat::Rect{x - r, y - r, x + r + 1, y + r + 1}); break;          // disc
        case 1: dc.FillRect(plat::Rect{x - r, y - r, x + r + 1, y + r + 1}, colour); break;  // square
        case 2: dc.Polyline({{x, y - r - 1}, {x + r + 1, y + r}, {x - r - 1, y + r}, {x, y - r - 1}}); break;  // triangle
        case 3: dc.Polyline({{x, y - r - 1}, {x + r + 1, y}, {x, y + r + 1}, {x - r - 1, y}, {x, y - r - 1}}); break;  // diamond
        case 4:  // plus
            dc.MoveTo(x - r - 1, y);
            dc.LineTo(x + r + 2, y);
            dc.MoveTo(x, y - r - 1);
            dc.LineTo(x, y + r + 2);
            break;
        case 5:  // cross
            dc.MoveTo(x - r, y - r);
            dc.LineTo(x + r + 1, y + r + 1);
            dc.MoveTo(x + r, y - r);
            dc.LineTo(x - r - 1, y + r + 1);
            break;
        case 6:  // ring
            dc.SelectBrush(plat::HollowBrush);
            dc.Ellipse(plat::Rect{x - r - 1, y - r - 1, x + r + 2, y + r + 2});
            break;
        default:  // open square
            dc.Polyline({{x - r, y - r}, {x + r, y - r}, {x + r, y + r}, {x - r, y + r}, {x - r, y - r}});
            break;
    }
}

int ClassResultsHeight(const ClassResults& results, int top) {
    return top + 8 + TableLines(results) * LineHeight + 8 + ClassPlotHeight + DiagramPlotBottom;
}

void DrawClassResults(plat::Surface& dc, int width, int height, int top, const ClassResults& r, const ZamsLoad& zams) {
    const plat::Surface::State saved = dc.Save();
    dc.FillRect(plat::Rect{0, top, width, height}, plat::White);
    dc.SelectFont(plat::Font::FixedAnsi);
    dc.SetBackgroundMode(plat::BackgroundMode::Transparent);
    dc.SetTextColour(plat::Black);

    // The table: a line a group, its mark in front, the class below, files left out last.
    int y = top + 8;
    char heading[120];
    std::snprintf(heading, sizeof heading, "%-32s %5s %6s %7s %7s  %s", "Group (students, table)", "Stars", "Fitted",
                  "(m-M)0", "d (pc)", "Note");
    dc.TextOut(TextLeft, y, heading);
    y += LineHeight;
    for (std::size_t g = 0; g < TableGroups(r); ++g, y += LineHeight) {
        DrawGroupSymbol(dc, 14, y + 7, g);
        dc.SetTextColour(plat::Black);
        dc.TextOut(TextLeft, y, GroupLine(r.Groups[g]));
    }
    if (r.Groups.size() > TableGroups(r)) {
        dc.TextOut(TextLeft, y, std::to_string(r.Groups.size() - TableGroups(r)) + " more groups: see Save CSV...");
        y += LineHeight;
    }
    dc.TextOut(TextLeft, y, Cut(MeanLine(r), TableColumns));
    y += LineHeight;
    dc.SetTextColour(SkippedColour);
    for (std::size_t k = 0; k < TableSkipped(r); ++k, y += LineHeight)
        dc.TextOut(TextLeft, y, Cut("Left out: " + r.Skipped[k].File + ": " + r.Skipped[k].Reason, TableColumns));
    if (r.Skipped.size() > TableSkipped(r)) {
        dc.TextOut(TextLeft, y, std::to_string(r.Skipped.size() - TableSkipped(r)) + " more files left out");
        y += LineHeight;
    }
    dc.SetTextColour(plat::Black);

    // The diagram below it: the frame of every group's stars, moved down under the table.
    const std::vector<DiagramPoint> points = AllPoints(r);
    const int shift = y + 8 - DiagramPlotTop;
    PlotFrame f = MakePlotFrame(points, DiagramView::MagnitudeColour, width, height - shift);
    f.Top += shift;
    f.Bottom += shift;
    DrawPlotAxes(dc, f, DiagramView::MagnitudeColour);
    if (zams.Ok && r.FittedGroups > 0)
        DrawZamsCurve(dc, f, zams.Table, DiagramView::MagnitudeColour, r.Mean, r.ExcessBV,
                      plat::Pen{plat::Pen::Solid, ZamsColour, 2});
    for (const DiagramPoint& p : points) {
        const int px = f.PixelX(p.X), py = f.PixelY(p.Y);
        if (f.Inside(px, py)) DrawGroupSymbol(dc, px, py, p.Star);
    }
    dc.SetTextColour(plat::Black);
    const std::string status =
        zams.Ok ? "Red: the ZAMS at the class mean (" + zams.ShortSource + ")" : "No main sequence: " + zams.Message;
    dc.TextOut(8, height - 20, Cut(status, 78));
    dc.Restore(saved);
}

std::vector<uint8_t> ClassResultsPng(const ClassResults& results, const ZamsLoad& zams) {
    const int w = ClassResultsWidth, h = ClassResultsHeight(results, 0);
    plat::Image picture(w, h, plat::White);
    plat::Surface dc(picture);
    DrawClassResults(dc, w, h, 0, results, zams);
    return EncodePng(w, h, picture.Data(), static_cast<std::size_t>(w));
}

ClassResultsWindow::ClassResultsWindow(plat::Window& owner, const PhotOpts& options)
    : plat::Window(&owner, ClassResultsTitle) {
    SetKind(plat::WindowKind::Popup);
    plat::WindowStyle style = plat::WindowStyle::Resizable();
    style.keys = true;
    SetStyle(style);
    SetPosition(60, 40);
    SetClassName("ClassResultsWindow");
    SetBackground(plat::White);
    AddButtonRow(*this, Buttons);
    Zams = LoadZams(FieldText(options.Directory));
    Fit();
    Resize();
}

ClassResultsWindow::~ClassResultsWindow() { TellClosed(); }

void ClassResultsWindow::TellClosed() {
    if (auto closed = std::exchange(Closed, nullptr)) closed();
}

void ClassResultsWindow::OnDestroy() { TellClosed(); }

void ClassResultsWindow::Reload() {
    std::vector<std::string> paths;
    for (const std::string& f : Files) paths.push_back(HostPath(f));
    read_ = ReadClassFiles(paths);
    Refit();
}

void ClassResultsWindow::Refit() {
    Fit();
    Resize();
    if (IsCreated() && !IsDestroyed()) Invalidate(false);
}

void ClassResultsWindow::Fit() { Results = MakeClassResults(read_, Zams.Ok ? &Zams.Table : nullptr, Shift.ExcessBV()); }

void ClassResultsWindow::Resize() {
    // The frame around the client area: what the diagram window allows for.
    SetSize(ClassResultsWidth, ClassResultsHeight(Results, DiagramButtonRow) + 30);
}

bool ClassResultsWindow::AskFiles(plat::Window* owner, std::vector<std::string>& files) {
    std::string typed;
    for (const std::string& f : files) typed += (typed.empty() ? "" : " ") + f;
    if (typed.empty()) typed = "*.csv";
    for (;;) {
        FileNameDialog dialog(owner, ClassResultsTitle, "The groups' CSV files (e.g. *.csv):", typed);
        if (dialog.Execute() != plat::IdOk) return false;
        if (dialog.Finished) break;
    }
    // The names are parted by blanks, tabs or line ends.
    files.clear();
    constexpr std::string_view blanks = " \t\n\v\f\r";
    for (std::size_t at = typed.find_first_not_of(blanks); at != std::string::npos;
         at = typed.find_first_not_of(blanks, at)) {
        const std::size_t end = std::min(typed.find_first_of(blanks, at), typed.size());
        files.push_back(typed.substr(at, end - at));
        at = end;
    }
    return true;
}

bool ClassResultsWindow::ChooseFiles() {
    if (!AskFiles(this, Files)) return false;
    Reload();
    return true;
}

void ClassResultsWindow::Draw(plat::Surface& dc, int width, int height) const {
    dc.FillRect(plat::Rect{0, 0, width, DiagramButtonRow}, plat::White);
    DrawClassResults(dc, width, height, DiagramButtonRow, Results, Zams);
}

void ClassResultsWindow::Paint(plat::Surface& surface) { Draw(surface, ClientWidth(), ClientHeight()); }

WholeFileResult ClassResultsWindow::SaveCsvAs(const std::string& path) const {
    return WriteWholeFile(path, ClassResultsCsv(Results));
}

WholeFileResult ClassResultsWindow::SavePictureAs(const std::string& path) const {
    const std::vector<uint8_t> png = ClassResultsPng(Results, Zams);
    return WriteWholeFile(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
}

void ClassResultsWindow::Save(bool picture) {
    SaveFileRequest request;
    request.Caption = picture ? "Save Picture" : "Save CSV";
    request.Prompt = picture ? "Save the class diagram as a PNG file:" : "Save the class results as a CSV file:";
    request.Suggested = picture ? "class-results.png" : "class-results.csv";
    request.Extension = picture ? ".png" : ".csv";
    request.Failed = picture ? "The picture" : "The table";
    request.Write = [this, picture](const std::string& path) { return picture ? SavePictureAs(path) : SaveCsvAs(path); };
    request.Saved = [picture] { return std::string(picture ? "Picture" : "Class results"); };
    SaveFileAs(this, request);
}

void ClassResultsWindow::OnCommand(int id) {
    switch (id) {
        case IdClassFiles: ChooseFiles(); return;
        case IdClassExcessLess: Shift.StepExcess(-1); break;
        case IdClassExcessMore: Shift.StepExcess(1); break;
        case IdClassSaveCsv: Save(false); return;
        case IdClassSavePicture: Save(true); return;
        default: return;
    }
    Refit();
}

void ClassResultsWindow::OnKey(int key) {
    // The groups are fitted again with each step of E(B-V): 0.005 a press.
    switch (key) {
        case plat::KeyLeft:
        case '<':
        case ',': OnCommand(IdClassExcessLess); break;
        case plat::KeyRight:
        case '>':
        case '.': OnCommand(IdClassExcessMore); break;
        default: break;
    }
}

}  // namespace zelt
