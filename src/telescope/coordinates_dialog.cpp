#include "telescope/coordinates_dialog.h"

#include "astro/angle_text.h"
#include "astro/astro_time.h"
#include "platform/message_box.h"
#include "resources/resources.h"

namespace zelt {

CoordinatesDialog::CoordinatesDialog(plat::Window* parent, CoordPair& data)
    : plat::Dialog(parent, CoordinatesTemplate()), Data(data) {}

void CoordinatesDialog::FillBuffersFromData() {
    TimeOfDay ra = RadiansToTime(Data.RA);
    Buffers[0] = FormatInt(ra.Hour);
    Buffers[1] = FormatInt(ra.Minute);
    Buffers[2] = FormatFixed(ra.Second, 2);

    // Seconds that would show as 60.0 become the next whole arcminute.
    Sexagesimal dec = SplitSexagesimal(RadToDeg(Data.Dec));
    if (dec.Seconds + 0.05L >= 60.0L) {
        dec.Seconds = 0.0L;
        dec.Minutes += 1;
    }
    if (dec.Minutes == 60) {
        dec.Minutes = 0;
        dec.Whole += 1;
    }
    if (dec.Whole == 360) dec.Whole = 0;
    Buffers[3] = (dec.Sign < 0 ? "-" : "") + FormatInt(dec.Whole);
    Buffers[4] = FormatInt(dec.Minutes);
    Buffers[5] = FormatFixed(dec.Seconds, 1);

    for (std::size_t i = 0; i < Buffers.size(); ++i) Buffers[i] = Buffers[i].substr(0, BufferLimits[i]);
}

void CoordinatesDialog::SetupWindow() {
    if (Finished) {
        FillBuffersFromData();
        Finished = false;
        Cancelled = false;
    }
    for (std::size_t i = 0; i < Buffers.size(); ++i) {
        int id = IdRAHours + static_cast<int>(i);
        SetControlText(id, Buffers[i]);
        LimitControlText(id, BufferLimits[i]);
    }
}

void CoordinatesDialog::ReadFields() {
    for (std::size_t i = 0; i < Buffers.size(); ++i)
        Buffers[i] = ControlText(IdRAHours + static_cast<int>(i)).substr(0, BufferLimits[i]);
}

bool CoordinatesDialog::TakeRightAscension() {
    bool valid = IsIntegerText(Buffers[0]) && IsIntegerText(Buffers[1]) && IsRealText(Buffers[2]);
    if (valid) {
        int h = TextToInt(Buffers[0]);
        int m = TextToInt(Buffers[1]);
        Real s = TextToReal(Buffers[2]);
        valid = h >= 0 && h <= 23 && m >= 0 && m <= 59 && s >= 0.0L && s <= 60.0L;
        if (valid) {
            TimeOfDay t;
            t.Hour = static_cast<int8_t>(h);
            t.Minute = static_cast<int8_t>(m);
            t.Second = static_cast<float>(s);
            Data.RA = DayFraction(t) * 2.0L * Pi;
        }
    }
    if (!valid)
        plat::MessageBox(Owner(), "Right Ascension is Invalid", "Input Error",
                         plat::MbOk | plat::MbIconExclamation);
    return valid;
}

bool CoordinatesDialog::TakeDeclination() {
    bool valid = IsIntegerText(Buffers[3]) && IsIntegerText(Buffers[4]) && IsRealText(Buffers[5]);
    if (valid) {
        int d = TextToInt(Buffers[3]);
        int m = TextToInt(Buffers[4]);
        Real s = TextToReal(Buffers[5]);
        valid = d >= -89 && d <= 89 && m >= 0 && m <= 59 && s >= 0.0L && s <= 60.0L;
        if (valid) {
            // "-0" keeps the sign of a declination just south of the equator.
            int8_t sign = d < 0 ? -1 : 1;
            if (d == 0 && !Buffers[3].empty() && Buffers[3][0] == '-') sign = -1;
            Sexagesimal rec;
            rec.Whole = static_cast<int16_t>(d < 0 ? -d : d);
            rec.Minutes = static_cast<int16_t>(m);
            rec.Seconds = s;
            rec.Sign = sign;
            Data.Dec = DegToRad(JoinSexagesimal(rec));
        }
    }
    if (!valid)
        plat::MessageBox(Owner(), "Declination is Invalid", "Input Error",
                         plat::MbOk | plat::MbIconExclamation);
    return valid;
}

void CoordinatesDialog::OnCommand(int id) {
    if (id == plat::IdOk) {
        Finished = false;
        ReadFields();
        int answer = plat::MessageBox(Owner(), "Have You Finished Entering Coordinates?", "Input Finished",
                                      plat::MbYesNo | plat::MbIconQuestion);
        if (answer != plat::IdYes) {
            EndDialog(plat::IdOk);
            return;
        }
        bool raValid = TakeRightAscension();
        bool decValid = TakeDeclination();
        Finished = raValid && decValid;
        EndDialog(plat::IdOk);
    } else if (id == plat::IdCancel) {
        Finished = true;
        Cancelled = true;
        EndDialog(plat::IdCancel);
    }
}

}  // namespace zelt
