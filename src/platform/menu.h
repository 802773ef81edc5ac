#pragma once
// A menu bar as a resource: commands and pop-ups with their texts ("&" marks the mnemonic).
#include <string>
#include <vector>

namespace plat {

struct MenuItem {
    int id = 0;                    // command number; 0 for a pop-up or a separator
    std::string text{};
    bool separator = false;
    bool grayed = false;           // initial state
    bool rightJustified = false;   // a pop-up placed at the right end of the bar
    std::vector<MenuItem> items{}; // non-empty: a pop-up
};

using MenuResource = std::vector<MenuItem>;

}  // namespace plat
