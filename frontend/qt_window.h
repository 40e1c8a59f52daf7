// The Window on Qt Widgets: the form's top-level widget built row by row
// from a layout, its event queue and the worker its refreshes run on.
#pragma once

#include <QGridLayout>
#include <QSplitter>
#include <string>

#include "frontend/qt_event_queue.h"
#include "frontend/qt_form_parts.h"
#include "frontend/qt_form_widget.h"
#include "frontend/qt_program_runner.h"
#include "frontend/qt_refresh_worker.h"
#include "frontend/toolkit.h"

namespace varnholt::gui {

class QtWindow : public Window {
 public:
  explicit QtWindow(const WindowLayout& layout);
  ~QtWindow() override;

  Event read() override;
  void setText(const std::string& key, const std::string& text) override;
  std::string text(const std::string& key) const override;
  void choose(const std::string& key, const std::string& option) override;
  void setTitle(const std::string& title) override;
  void showGame(const std::string& key, GameFrame frame) override;
  void markGameLine(const std::string& key, std::size_t line) override;
  void refreshBeside(const std::string& listKey, const std::string& boxKey,
                     const std::string& previewKey, std::function<Refresh()> work) override;
  void setProblems(const std::string& listKey, const std::string& boxKey,
                   const std::vector<ProblemRow>& rows) override;
  void goToLine(const std::string& boxKey, std::size_t line) override;
  std::string startProgram(const ProgramStart& start) override;
  void close() override;

 private:
  void addRow(const Row& row, QVBoxLayout& rows);
  void turnBoxRow(int width);

  // Narrower than this, the game preview goes below the box.
  static constexpr int kNarrowWindow = 1100;

  FormWidget form_;
  EventQueue events_;
  FormParts parts_{events_};
  ProgramRunner programs_{events_};
  QGridLayout* fieldGrid_ = nullptr;  // the grid the last row of a label and its field went to
  int fieldRows_ = 0;
  QSplitter* boxRow_ = nullptr;
  bool boxRowSplit_ = false;  // whether the window's width has set the split
  // Where refreshes show: the keys given with the first one.
  std::string refreshList_, refreshBox_, refreshPreview_;
  // Last, so that it stops before the widgets its results go to.
  RefreshWorker refreshes_;
};

}  // namespace varnholt::gui
