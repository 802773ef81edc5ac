#pragma once
// Filling and reading the text of a dialog's controls, shared by every dialog.
#include <cstddef>
#include <string>

namespace plat { class Dialog; }

namespace zelt {

// Sets the control's text, then limits what the user may type in it to `limit`
// characters (0: no limit beyond the platform's own). The text set is not cut.
void SetItemText(plat::Dialog& dialog, int id, const std::string& text, int limit);

// The control's text as a buffer of `size` bytes holds it: at most size - 1
// characters, a longer text is cut.
std::string GetItemText(const plat::Dialog& dialog, int id, std::size_t size);
void GetItemText(const plat::Dialog& dialog, int id, std::string& buffer, std::size_t size);

}  // namespace zelt
