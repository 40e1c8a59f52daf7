// The result window: a tab a text (or the text alone), the game's view of
// the menu as the last tab, and Copy, Save As, Save into Mod and Close.
#pragma once

#include "frontend/toolkit.h"

namespace varnholt::gui {

// Shows `view` and returns once the user has dismissed it.
void showResultWindow(ResultView view);

}  // namespace varnholt::gui
