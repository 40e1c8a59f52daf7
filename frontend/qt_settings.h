// Where the program keeps what it remembers between sessions: the form's
// choices and the window's size, in the user's settings for "varnholt"
// (on Linux ~/.config/varnholt/varnholt.conf, below $XDG_CONFIG_HOME when
// that is set).
#pragma once

#include <QSettings>

namespace varnholt::gui {

inline QSettings keptSettings() { return QSettings("varnholt", "varnholt"); }

}  // namespace varnholt::gui
