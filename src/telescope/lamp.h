#pragma once
// A small round indicator light drawn straight onto a window: white with a black
// outline when off, red when lit.
#include "platform/window.h"

namespace zelt {

class Lamp {
public:
    bool On = false;

    void Place(plat::Window& window, int x, int y);  // off, drawn unlit
    void TurnOn();
    void TurnOff();
    plat::Rect Box() const { return {left_, top_, right_, bottom_}; }

private:
    void Draw();
    plat::Window* window_ = nullptr;
    int left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
};

}  // namespace zelt
