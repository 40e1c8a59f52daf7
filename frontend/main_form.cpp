#include "frontend/main_form.h"

#include <string>

#include "engine/changelog_to_menu.h"
#include "engine/menu_to_changelog.h"
#include "engine/text_model.h"

namespace varnholt::gui {

namespace {

std::string valueOf(const Event& event, std::string_view key) {
  const auto found = event.values.find(std::string(key));
  return found == event.values.end() ? std::string() : found->second;
}

}  // namespace

WindowLayout mainFormLayout() {
  const ConversionSettings initial;
  const auto key = [](std::string_view k) { return std::string(k); };
  return WindowLayout{
      std::string(kFormTitle),
      {
          {Label{"Version Name"}, InputField{key(kVersionKey), initial.versionName, {}}},
          {Label{"Dummy CVAR"}, InputField{key(kCvarKey), initial.cvar, {}}},
          {Label{"Section Prefix"}, InputField{key(kPrefix1Key), initial.prefix1, 12},
           Label{"Subsection Prefix"}, InputField{key(kPrefix2Key), initial.prefix2, 12}},
          {TextBox{key(kContentKey), std::string(forwardSample), 62, 7, "Changelog"}},
          {Button{std::string(kSubmit), "Ctrl+Return"}, Button{std::string(kCancel), "Esc"},
           Button{std::string(kSwap), ""}},
      }};
}

int runMainForm(Toolkit& toolkit) {
  toolkit.chooseTheme();
  // The run's outcome: 0 while the form is open, -1 once it was closed or
  // cancelled, 1 once it was submitted.
  int cancel = 0;
  // The direction: true converts a changelog to a menu, false value lists
  // back to a changelog.
  bool windowType = true;
  const auto window = toolkit.openWindow(mainFormLayout());

  Event event;
  while (cancel == 0) {
    event = window->read();
    if (event.closed() || *event.button == kCancel) {
      cancel = -1;
      window->close();
    } else if (*event.button == kSubmit) {
      cancel = 1;
      window->close();
    } else if (*event.button == kSwap) {
      window->setText(std::string(kContentKey),
                      std::string(windowType ? reverseSample : forwardSample));
      windowType = !windowType;
    }
  }
  if (cancel == -1) return 0;

  ConversionSettings settings;
  settings.versionName = valueOf(event, kVersionKey);
  settings.cvar = valueOf(event, kCvarKey);
  settings.prefix1 = valueOf(event, kPrefix1Key);
  settings.prefix2 = valueOf(event, kPrefix2Key);
  const std::string content = valueOf(event, kContentKey);
  // The box's lines, and the result text of the one conversion.
  const auto content_list = splitContentLines(content);
  const std::string finalcontent = windowType ? changelogToMenu(settings, content_list)
                                              : menuToChangelog(settings, content_list);
  toolkit.showResult(std::string(kResultTitle), finalcontent, kResultWidthCells);
  return 0;
}

}  // namespace varnholt::gui
