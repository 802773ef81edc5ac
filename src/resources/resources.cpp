#include "resources/resources.h"

#include "core/fixed_text.h"

namespace zelt {

const plat::DialogTemplate& FindDialogTemplate(const std::string& name) {
    static const plat::DialogTemplate empty;
    const plat::DialogTemplate* all[] = {
        &LoginTemplate(), &PasswordTemplate(), &PasswordConfirmTemplate(),
        &StartupTemplate(), &AboutTemplate(), &CoordinatesTemplate(), &FileNameTemplate(),
    };
    for (const auto* t : all)
        if (EqualNoCase(t->name, name)) return *t;
    return empty;
}

}  // namespace zelt
