// The changelog box of the form: a Scintilla editor that keeps its text byte for byte.
#pragma once

#include <Qsci/qsciscintilla.h>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>
#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <utility>

#include "frontend/large_pages.h"
#include "frontend/qt_support.h"

namespace varnholt::gui {

// The changelog box: a Scintilla editor, which keeps its text as UTF-8
// byte for byte (every character and break kind as it came, CR and U+2029
// included) and stays quick on long texts. A margin numbers the lines and
// marks those at fault; a dropped file is reported instead of inserted; Tab
// types a tab (Ctrl+Tab moves on) and Esc is left to the form.
class ChangelogBox : public QsciScintilla {
 public:
  std::function<void(const QString&)> onFileDropped;

  ChangelogBox() {
    setUtf8(true);
    const QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    setFont(font);
    setMarginsFont(font);
    setTabWidth(4);
    setIndentationsUseTabs(true);
    setEolMode(QsciScintilla::EolUnix);
    // The horizontal scroll bar follows the longest line shown so far.
    SendScintilla(SCI_SETSCROLLWIDTH, 1L);
    SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1L);
    setMarginType(0, QsciScintilla::NumberMargin);
    setMarginLineNumbers(0, true);
    // A line at fault: a red arrow in the margin beside its number, and a
    // dark red ground under its text.
    setMarginType(1, QsciScintilla::SymbolMargin);
    setMarginWidth(1, QFontMetrics(font).height());
    markerDefine(QsciScintilla::RightArrow, kFaultArrow);
    setMarkerBackgroundColor(QColor(0xff, 0x50, 0x50), kFaultArrow);
    setMarkerForegroundColor(QColor(0xff, 0x50, 0x50), kFaultArrow);
    markerDefine(QsciScintilla::Background, kFaultGround);
    setMarkerBackgroundColor(QColor(0x5a, 0x14, 0x14), kFaultGround);
    const QPalette colours = QApplication::palette();
    setPaper(colours.color(QPalette::Base));
    setColor(colours.color(QPalette::Text));
    setCaretForegroundColor(colours.color(QPalette::Text));
    setMarginsBackgroundColor(colours.color(QPalette::Window));
    setMarginsForegroundColor(colours.color(QPalette::PlaceholderText));
    setSelectionBackgroundColor(colours.color(QPalette::Highlight));
    setSelectionForegroundColor(colours.color(QPalette::HighlightedText));
    installEventFilter(this);
    connect(this, &QsciScintilla::linesChanged, this, [this] { fitMargin(); });
    connect(this, &QsciScintilla::textChanged, this, [this] { changed_ = true; });
    fitMargin();
  }

  // The text as the document holds it, UTF-8 byte for byte (U+0000 too).
  std::string utf8Text() const {
    const auto length = static_cast<std::size_t>(SendScintilla(SCI_GETLENGTH));
    const auto* bytes = reinterpret_cast<const char*>(SendScintilla(SCI_GETCHARACTERPOINTER));
    if (bytes == nullptr) return {};
    std::string text = roomyString(length);
    text.assign(bytes, length);
    return text;
  }

  // Replaces the whole text with `text`, byte for byte, as a fresh start
  // that Undo does not go back behind. Scintilla would tell of the text
  // removed and the text added, and QScintilla turn each telling into two
  // copies of that text, one of them UTF-16 for screen readers, and keep
  // another for Undo: for a file of many megabytes that is most of the time
  // it takes, and none of it is needed for a new text.
  void setUtf8Text(const std::string& text) {
    const long told = SendScintilla(SCI_GETMODEVENTMASK);
    SendScintilla(SCI_SETMODEVENTMASK, 0L);
    SendScintilla(SCI_SETUNDOCOLLECTION, 0L);
    SendScintilla(SCI_CLEARALL);
    SendScintilla(SCI_ALLOCATE, static_cast<unsigned long>(text.size() + 1));
    SendScintilla(SCI_APPENDTEXT, static_cast<unsigned long>(text.size()), text.data());
    SendScintilla(SCI_SETUNDOCOLLECTION, 1L);
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    SendScintilla(SCI_SETMODEVENTMASK, told);
    SendScintilla(SCI_GOTOPOS, 0L);
    fitMargin();  // its lines were not told either
    changed_ = false;
  }

  // Whether the user changed the text since the last call (or since the
  // program set it); a text of many megabytes is copied out only then.
  bool takeChanged() { return std::exchange(changed_, false); }

  // The width the margin takes, for sizing the box.
  int marginPixels() const { return marginWidth(0) + marginWidth(1); }

  void markLines(const std::set<std::size_t>& lines) {
    markerDeleteAll(kFaultArrow);
    markerDeleteAll(kFaultGround);
    for (std::size_t line : lines) {
      markerAdd(static_cast<int>(line) - 1, kFaultArrow);
      markerAdd(static_cast<int>(line) - 1, kFaultGround);
    }
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ShortcutOverride) {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Escape) {
        event->ignore();  // not ours: the form's Cancel takes it
        return true;
      }
    }
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      // Scintilla keeps the focus for its own Tab (focusNextPrevChild says
      // no); Ctrl+Tab and Ctrl+Shift+Tab go on by QWidget's rule.
      const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
      if (tab && (key->modifiers() & Qt::ControlModifier) != 0) {
        const bool back =
            key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier) != 0;
        QWidget::focusNextPrevChild(!back);
        return true;
      }
      // Scintilla's own paste turns every line break into the box's; this
      // one keeps the text as it was copied.
      if (key->matches(QKeySequence::Paste) && !isReadOnly()) {
        replaceSelectedText(QApplication::clipboard()->text());
        return true;
      }
    }
    return QsciScintilla::eventFilter(watched, event);
  }

  void dragEnterEvent(QDragEnterEvent* event) override {
    if (event->mimeData()->hasUrls()) {
      event->acceptProposedAction();
    } else {
      QsciScintilla::dragEnterEvent(event);
    }
  }
  void dragMoveEvent(QDragMoveEvent* event) override {
    if (event->mimeData()->hasUrls()) {
      event->acceptProposedAction();
    } else {
      QsciScintilla::dragMoveEvent(event);
    }
  }
  void dropEvent(QDropEvent* event) override {
    const auto urls = event->mimeData()->urls();
    if (!urls.isEmpty() && urls.front().isLocalFile() && onFileDropped) {
      event->acceptProposedAction();
      onFileDropped(urls.front().toLocalFile());
      return;
    }
    QsciScintilla::dropEvent(event);
  }

 private:
  static constexpr int kFaultArrow = 0;
  static constexpr int kFaultGround = 1;

  bool changed_ = false;

  void fitMargin() {
    setMarginWidth(0, QString(QString::number(std::max(1, lines())).size() + 2, u'9'));
  }
};

}  // namespace varnholt::gui
