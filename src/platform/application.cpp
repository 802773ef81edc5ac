#include "platform/application.h"

#include <algorithm>
#include <vector>

#include "core/fixed_text.h"
#include "platform/layer.h"

namespace plat {
namespace {

struct Icon {
    std::string name;
    Image image;
};
std::vector<Icon>& Icons() {
    static std::vector<Icon> icons;
    return icons;
}

}  // namespace

int SystemPaletteEntries(int count) {
    // Every display the backends show on is true colour: no palette, unless a test says otherwise.
    return std::clamp(detail::PaletteEntriesSet(), 0, std::max(count, 0));
}

void RegisterIcon(const std::string& name, const Image& image) {
    for (auto& icon : Icons())
        if (zelt::EqualNoCase(icon.name, name)) {
            icon.image = image;
            return;
        }
    Icons().push_back({name, image});
}

const Image* FindIcon(const std::string& name) {
    static const Image empty;
    for (const auto& icon : Icons())
        if (zelt::EqualNoCase(icon.name, name)) return &icon.image;
    return &empty;
}

}  // namespace plat
