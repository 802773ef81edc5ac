#include "sky/star_images.h"

#include <cmath>

#include "core/numeric.h"

namespace zelt {

const std::array<std::array<uint16_t, StarImageSize>, StarImageSize> StarProfile = {{
    {17, 30, 43, 44, 57, 60, 65, 63, 61, 31, 25},
    {21, 38, 69, 83, 103, 127, 138, 136, 81, 59, 33},
    {44, 62, 94, 171, 277, 373, 426, 342, 191, 100, 53},
    {51, 96, 184, 405, 893, 1702, 2095, 1153, 437, 179, 88},
    {58, 119, 327, 1006, 3097, 8522, 10084, 3717, 924, 284, 115},
    {64, 145, 417, 1510, 6110, 17209, 14664, 4482, 1001, 287, 122},
    {57, 110, 304, 1056, 3072, 6022, 4962, 1741, 539, 196, 97},
    {60, 80, 149, 391, 763, 1006, 808, 469, 239, 115, 67},
    {43, 52, 84, 142, 227, 275, 210, 162, 105, 71, 40},
    {23, 26, 54, 66, 102, 115, 94, 71, 62, 44, 37},
    {21, 28, 35, 36, 54, 65, 61, 40, 41, 34, 22},
}};

StarImageSet BuildStarImages() {
    StarImageSet set{};
    for (std::size_t i = 0; i < set.size(); ++i) {
        // Each magnitude step dims by 0.6, computed as exp(i ln 0.6).
        const Real factor = std::exp(static_cast<Real>(i) * std::log(0.6L));
        for (std::size_t a = 0; a < StarProfile.size(); ++a)
            for (std::size_t b = 0; b < StarProfile[a].size(); ++b) {
                int32_t g = Round(factor * StarProfile[a][b]);
                if (g > 255) g = 255;
                set[i].Grey[a][b] = static_cast<uint8_t>(g);
            }
    }
    return set;
}

}  // namespace zelt
