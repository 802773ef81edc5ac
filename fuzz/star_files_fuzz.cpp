// Feeds arbitrary bytes to the readers of the star field list and star field files,
// then sets the field up and renders it, checking what must hold for any input.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/random_source.h"
#include "sky/sky_field.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

template <typename List>
void CheckOrder(const List& list) {
    const typename List::Storage::value_type* before = nullptr;
    for (const auto& r : list) {
        if (before) Check(!list.Compare(*before, r));  // nothing precedes its predecessor
        before = &r;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace zelt;
    RandomSource::HoldSeed(true);
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    // Line by line, both formats.
    ByteSource source(text);
    LineReader reader(source, DataFileLines);
    std::string line;
    std::size_t lines = 0;
    while (reader.Next(line)) {
        Check(line.size() <= FileLineLength);
        ++lines;
        StarRecord s = ParseStarLine(line);
        Check(s.Id.size() <= StarIdLength && s.Comment.size() <= StarCommentLength);
        Check(std::isfinite(s.RA) && std::isfinite(s.Dec) && std::isfinite(s.V));
        StarFieldEntry e = ParseFieldEntryLine(line);
        Check(e.FileName.size() <= FieldFileNameLength && e.Title.size() <= FieldTitleLength);
    }
    Check(lines <= size);

    // Whole files: the sorted lists, the searches, the field set-up and a render.
    SkyField field;
    field.FieldList.LoadText(text);
    Check(field.FieldList.Size() == lines);
    CheckOrder(field.FieldList);
    field.Stars.LoadText(text);
    Check(field.Stars.Size() == lines);
    CheckOrder(field.Stars);

    Real ra = 0.0L, dec = 0.0L;
    if (const StarFieldEntry* start = field.ChooseStartField()) {
        ra = start->RA;
        dec = start->Dec;
    }
    (void)field.FieldList.FindNearest(ra, dec);
    (void)field.Stars.FindNearest(ra, dec, 0.0125L);
    static const StarImageSet images = BuildStarImages();  // the same for every input
    field.Images = images;
    field.SetUpField(ra, dec);
    Check(field.DriftPeriod >= 1);
    Check(!std::isnan(field.Projection.RAWidth) && field.Projection.RAWidth != 0.0L);
    for (const StarRecord& s : field.Stars) Check(s.ImageIndex <= 10);

    static std::vector<uint32_t> pixels(96 * 96);
    std::fill(pixels.begin(), pixels.end(), 0xFF000000u);
    GreyCanvas canvas(96, 96, pixels.data());
    field.ViewScale = size % 2 ? 10.0L : 1.0L;
    field.CentreX = field.CentreY = 48.0L;
    field.RenderStars(canvas);
    for (uint32_t p : pixels) {
        const uint32_t g = p & 255u;
        Check(p == (0xFF000000u | g << 16 | g << 8 | g) && (g == 0 || g >= StarGreyFloor));
    }
    return 0;
}
