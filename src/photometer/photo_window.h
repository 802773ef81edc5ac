#pragma once
// The photometer panel: owns the Photometer model, its four buttons, the reading
// lamp and the 100 ms reading timer; draws settings, progress and results, and the
// star identity and observation stamp in the main window.
//
// Contract used by the main window and the telescope panel (the owner of this file
// may add to it but keeps these):
//   void EnableControls(); void DisableControls();
//   void DrawSettings();                 also called by the main window's paint
//   const Photometer& Model() const;     the reading model (its copy of the star found)
#include "platform/window.h"

namespace zelt {

class MainWindow;
class PhotoWindow;  // defined by the panel's owner in this header

}  // namespace zelt
