// The program's one theme: dark, in teal tones.
#pragma once

#include <QPalette>

namespace varnholt::gui {

QPalette darkTealPalette();

}  // namespace varnholt::gui
