#include "diagram/diagram_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <utility>

#include "core/dos_file.h"
#include "core/fixed_text.h"
#include "diagram/png_writer.h"
#include "photometer/observing_session.h"
#include "platform/application.h"
#include "platform/message_box.h"
#include "shell/file_name_dialog.h"
#include "shell/phot_opts.h"
#include "sky/sky_field.h"

namespace zelt {
namespace {

constexpr int TickLength = 5;
constexpr int CharWidth = 8;  // the fixed font's cell

struct ButtonPlace {
    int id;
    const char* caption;
    int x, width;
};
constexpr ButtonPlace Buttons[] = {
    {IdSwitchView, "Switch View", 6, 96},
    {IdModulusLess, "m-M -", 110, 56},
    {IdModulusMore, "m-M +", 168, 56},
    {IdExcessLess, "E -", 232, 48},
    {IdExcessMore, "E +", 282, 48},
    {IdSavePicture, "Save Picture...", 344, 116},
};
constexpr int ButtonTop = 4, ButtonHeight = 22;

// Cuts the segment to the box (Liang-Barsky); false when nothing of it is inside.
bool ClipToBox(const PlotFrame& f, double& x0, double& y0, double& x1, double& y1) {
    const double left = f.Left, right = f.Right - 1, top = f.Top, bottom = f.Bottom - 1;
    double t0 = 0.0, t1 = 1.0;
    const double dx = x1 - x0, dy = y1 - y0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - left, right - x0, y0 - top, bottom - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    const double ax = x0 + t0 * dx, ay = y0 + t0 * dy;
    x1 = x0 + t1 * dx;
    y1 = y0 + t1 * dy;
    x0 = ax;
    y0 = ay;
    return true;
}

double PixelXf(const PlotFrame& f, Real x) {
    return f.Left + static_cast<double>((x - f.X.Min) / (f.X.Max - f.X.Min)) * (f.Right - 1 - f.Left);
}
double PixelYf(const PlotFrame& f, Real y) {
    return f.Top + static_cast<double>((y - f.Y.Min) / (f.Y.Max - f.Y.Min)) * (f.Bottom - 1 - f.Top);
}

}  // namespace

DiagramWindow::DiagramWindow(plat::Window& owner, ObservingSession& session, const PhotOpts& options)
    : plat::Window(&owner, DiagramTitle), session_(&session), options_(options) {
    SetKind(plat::WindowKind::Popup);
    plat::WindowStyle style;
    style.caption = true;
    style.systemMenu = true;
    style.sizingBorder = true;
    style.minimizeBox = true;
    style.maximizeBox = true;
    style.keys = true;
    SetStyle(style);
    SetSize(DiagramWidth, DiagramHeight);
    SetPosition(40, 60);
    SetClassName("DiagramWindow");
    SetBackground(plat::White);
    for (const auto& b : Buttons) AddButton(b.id, b.caption, b.x, ButtonTop, b.width, ButtonHeight);

    Zams = LoadZamsTable(FieldPath(FieldText(options.Directory), ZamsFileName));
    Data.Rebuild(session.Readings());
    ObservingSessionHooks hooks;
    hooks.ReadingAdded = [this](const Reading& r) {
        // The title also tells when the first reading without a magnitude, or without the sky, came in.
        const bool noneWithout = Data.ReadingsWithoutMagnitude() == 0, skyMissing = Data.SkyMissing();
        const bool moved = Data.Add(r);
        if (moved || noneWithout != (Data.ReadingsWithoutMagnitude() == 0) || skyMissing != Data.SkyMissing())
            Changed();
    };
    hooks.ReadingsReplaced = [this] {
        if (session_) Data.Rebuild(session_->Readings());
        Changed();
    };
    token_ = session.Observe(std::move(hooks));
}

DiagramWindow::~DiagramWindow() {
    DetachSession();
    TellClosed();
}

void DiagramWindow::DetachSession() {
    if (session_) session_->Forget(token_);
    session_ = nullptr;
}

void DiagramWindow::TellClosed() {
    if (auto closed = std::exchange(Closed, nullptr)) closed();
}

void DiagramWindow::SetupWindow() {
    if (!Zams.Ok)
        plat::MessageBox(this, Zams.Message + " The diagram is drawn without the main sequence.", DiagramTitle,
                         plat::MbOk | plat::MbIconExclamation);
}

void DiagramWindow::OnDestroy() {
    DetachSession();
    TellClosed();
}

PlotFrame DiagramWindow::Frame(int width, int height) const {
    return MakePlotFrame(Data.Points(View), View, width, height);
}

void DiagramWindow::Draw(plat::Surface& dc, int width, int height) const {
    const auto points = Data.Points(View);
    const PlotFrame f = MakePlotFrame(points, View, width, height);
    const plat::Surface::State saved = dc.Save();
    dc.FillRect(plat::Rect{0, 0, width, height}, plat::White);
    dc.SelectFont(plat::Font::FixedAnsi);
    dc.SetBackgroundMode(plat::BackgroundMode::Transparent);
    dc.SetTextColour(plat::Black);

    // Title: the field, the view and how many stars it shows.
    const bool cmd = View == DiagramView::MagnitudeColour;
    std::string title;
    if (!Data.FieldTitle().empty() || Data.ReadingsWithoutMagnitude() == 0) {
        title = Data.FieldTitle().empty() ? std::string("No readings yet") : Data.FieldTitle();
        title += cmd ? ": V against B-V, " : ": U-B against B-V, ";
        title += std::to_string(points.size()) + (points.size() == 1 ? " star" : " stars");
    } else {
        // Readings were taken, but none gave a magnitude to plot.
        title = cmd ? "No star measured in B and V yet" : "No star measured in U, B and V yet";
        if (Data.SkyMissing()) title += " (measure the sky first)";
    }
    dc.TextOut(f.Left, DiagramTitleY, title);

    // The box, the ticks and their labels.
    dc.SelectPen(plat::BlackPen);
    dc.Polyline({{f.Left, f.Top}, {f.Right - 1, f.Top}, {f.Right - 1, f.Bottom - 1}, {f.Left, f.Bottom - 1}, {f.Left, f.Top}});
    for (Real t : f.X.Ticks) {
        const int x = f.PixelX(t);
        dc.MoveTo(x, f.Bottom - 1);
        dc.LineTo(x, f.Bottom - 1 - TickLength);
        dc.MoveTo(x, f.Top);
        dc.LineTo(x, f.Top + TickLength);
        const std::string label = f.X.Label(t);
        dc.TextOut(x - dc.TextExtent(label).cx / 2, f.Bottom + 4, label);
    }
    for (Real t : f.Y.Ticks) {
        const int y = f.PixelY(t);
        dc.MoveTo(f.Left, y);
        dc.LineTo(f.Left + TickLength, y);
        dc.MoveTo(f.Right - 1, y);
        dc.LineTo(f.Right - 1 - TickLength, y);
        const std::string label = f.Y.Label(t);
        dc.TextOut(f.Left - 6 - dc.TextExtent(label).cx, y - 7, label);
    }
    dc.TextOut((f.Left + f.Right) / 2 - 3 * CharWidth / 2, f.Bottom + 22, "B-V");
    dc.TextOut(4, (f.Top + f.Bottom) / 2 - 7, cmd ? "V" : "U-B");

    // The zero-age main sequence where the student has put it.
    if (Zams.Ok) {
        dc.SelectPen(plat::Pen{plat::Pen::Solid, ZamsColour, 2});
        bool first = true;
        double px = 0.0, py = 0.0;
        for (const ZamsRow& row : Zams.Table.Rows) {
            const Real x = row.BminusV0 + Shift.ExcessBV();
            const Real y = cmd ? row.MV + Shift.DistanceModulus() + Shift.ExtinctionV() : row.UminusB0 + Shift.ExcessUB();
            const double nx = PixelXf(f, x), ny = PixelYf(f, y);
            if (!first) {
                double x0 = px, y0 = py, x1 = nx, y1 = ny;
                if (ClipToBox(f, x0, y0, x1, y1)) {
                    dc.MoveTo(static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0)));
                    dc.LineTo(static_cast<int>(std::lround(x1)), static_cast<int>(std::lround(y1)));
                }
            }
            first = false;
            px = nx;
            py = ny;
        }
    }

    // The stars, with their ids when the instructor shows them.
    dc.SelectPen(plat::Pen{plat::Pen::Solid, DiagramPointColour, 1});
    dc.SelectBrush(plat::Brush{plat::Brush::Solid, DiagramPointColour});
    const bool ids = options_.ShowIdComments != 0;
    for (const auto& p : points) {
        const int x = f.PixelX(p.X), y = f.PixelY(p.Y);
        dc.Ellipse(plat::Rect{x - DiagramPointRadius, y - DiagramPointRadius, x + DiagramPointRadius + 1,
                              y + DiagramPointRadius + 1});
        if (ids) dc.TextOut(x + DiagramPointRadius + 3, y - 7, Data.Stars()[p.Star].Star.Id);
    }

    // Where the overlay stands, or why there is none.
    std::string status = Zams.Ok ? Shift.Text() : "No main sequence: " + Zams.Message;
    if (Zams.Ok && !cmd) {
        char excess[48];
        std::snprintf(excess, sizeof excess, "  E(U-B) = %.2Lf", Shift.ExcessUB());
        status += excess;
    }
    dc.TextOut(8, height - 20, status);
    dc.Restore(saved);
}

void DiagramWindow::Redraw() {
    if (!IsCreated() || IsDestroyed()) return;
    Draw(Dc(), ClientWidth(), ClientHeight());
}

void DiagramWindow::Changed() {
    if (IsCreated() && !IsDestroyed()) Invalidate(false);
}

void DiagramWindow::Paint(plat::Surface& surface) { Draw(surface, ClientWidth(), ClientHeight()); }

void DiagramWindow::OnSize(int width, int height, bool minimized) {
    (void)width;
    (void)height;
    // The whole picture follows the new size, not only the part the resize uncovered.
    if (!minimized) Redraw();
}

void DiagramWindow::OnCommand(int id) {
    switch (id) {
        case IdSwitchView:
            View = View == DiagramView::MagnitudeColour ? DiagramView::TwoColour : DiagramView::MagnitudeColour;
            break;
        case IdModulusLess: Shift.StepModulus(-1); break;
        case IdModulusMore: Shift.StepModulus(1); break;
        case IdExcessLess: Shift.StepExcess(-1); break;
        case IdExcessMore: Shift.StepExcess(1); break;
        case IdSavePicture: SavePicture(); return;
        default: return;
    }
    Changed();
}

void DiagramWindow::OnKey(int key) {
    // Up lifts the sequence (a smaller modulus), Down lowers it; Left and Right redden it.
    switch (key) {
        case plat::KeyUp: Shift.StepModulus(-1); break;
        case plat::KeyDown: Shift.StepModulus(1); break;
        case plat::KeyPageUp: Shift.StepModulus(-PageSteps); break;
        case plat::KeyPageDown: Shift.StepModulus(PageSteps); break;
        case plat::KeyLeft: Shift.StepExcess(-1); break;
        case plat::KeyRight: Shift.StepExcess(1); break;
        case 'v':
        case 'V': OnCommand(IdSwitchView); return;
        default: return;
    }
    Changed();
}

WholeFileResult DiagramWindow::SavePictureAs(const std::string& name) const {
    const int w = std::max(ClientWidth(), 1), h = std::max(ClientHeight(), 1);
    plat::Image picture(w, h, plat::White);
    plat::Surface dc(picture);
    Draw(dc, w, h);
    // The picture without the strip the buttons stand on.
    const int top = std::min(DiagramButtonRow, h - 1);
    const std::vector<uint8_t> png =
        EncodePng(w, h - top, picture.Data() + static_cast<std::size_t>(top) * w, static_cast<std::size_t>(w));
    return WriteWholeFile(name, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
}

void DiagramWindow::SavePicture() {
    const std::string suggested = View == DiagramView::MagnitudeColour ? "diagram.png" : "twocolour.png";
    const std::string name = AskFileName(this, "Save Picture", "Save the diagram as a PNG file:", suggested, ".png");
    if (name.empty()) return;
    const std::string path = HostPath(name);
    const WholeFileResult saved = SavePictureAs(path);
    if (!saved.Ok()) {
        plat::MessageBox(this, "The picture could not be saved in " + path + ":\r\n" + saved.Reason() + ".",
                         "Save Picture", plat::MbOk | plat::MbIconExclamation);
        return;
    }
    plat::MessageBox(this, "Picture saved in " + path + ".", "Save Picture", plat::MbOk | plat::MbIconInformation);
    plat::OfferFile(path);  // in the browser: a download as well
}

}  // namespace zelt
