#include "frontend/qt_toolkit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTextDocumentFragment>
#include <QVBoxLayout>
#include <functional>

namespace varnholt::gui {

namespace {

QString toQt(const std::string& text) { return QString::fromStdString(text); }

// Code is shown in the system's fixed-pitch font, a tab four cells wide.
void showAsCode(QPlainTextEdit& area) {
  area.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  area.setTabStopDistance(4 * area.fontMetrics().horizontalAdvance(' '));
  area.setLineWrapMode(QPlainTextEdit::NoWrap);
}

// Width and height of `cells` character cells in `widget`'s font.
int cellsWide(const QWidget& widget, int cells) {
  return cells * widget.fontMetrics().averageCharWidth();
}
int cellsHigh(const QWidget& widget, int cells) {
  return cells * widget.fontMetrics().lineSpacing();
}

// A text area of `width` x `height` cells, frame, margins and scroll bar
// included, so that the cells are all text.
void sizeTextArea(QPlainTextEdit& area, int width, int height) {
  const int chrome = 2 * (area.frameWidth() + static_cast<int>(area.document()->documentMargin()));
  area.setMinimumSize(
      cellsWide(area, width) + chrome + area.verticalScrollBar()->sizeHint().width(),
      cellsHigh(area, height) + chrome);
}

// The box's text exactly as typed: toPlainText() would turn no-break spaces
// into blanks. Blocks are separated by U+2029, which is a line break to the
// engine just as the LF the user typed.
QString rawText(const QPlainTextEdit& box) { return box.document()->toRawText(); }

// A text area for code whose copies keep every character: the stock copy
// goes through toPlainText() and would turn no-break spaces into blanks.
class CodeArea : public QPlainTextEdit {
 protected:
  QMimeData* createMimeDataFromSelection() const override {
    auto* data = new QMimeData;
    data->setText(textCursor().selection().toRawText().replace(QChar::ParagraphSeparator, u'\n'));
    return data;
  }
};

QPalette darkTealPalette() {
  QPalette palette;
  const QColor window(0x12, 0x2b, 0x2b), base(0x0b, 0x1f, 0x1f), text(0xe6, 0xf4, 0xf1),
      button(0x1b, 0x4d, 0x4a), highlight(0x2b, 0xb3, 0xa3), muted(0x7f, 0xa8, 0xa3);
  palette.setColor(QPalette::Window, window);
  palette.setColor(QPalette::WindowText, text);
  palette.setColor(QPalette::Base, base);
  palette.setColor(QPalette::AlternateBase, window);
  palette.setColor(QPalette::Text, text);
  palette.setColor(QPalette::PlaceholderText, muted);
  palette.setColor(QPalette::Button, button);
  palette.setColor(QPalette::ButtonText, text);
  palette.setColor(QPalette::BrightText, QColor(0xff, 0xcc, 0x80));
  palette.setColor(QPalette::Highlight, highlight);
  palette.setColor(QPalette::HighlightedText, QColor(0x04, 0x1a, 0x18));
  palette.setColor(QPalette::ToolTipBase, base);
  palette.setColor(QPalette::ToolTipText, text);
  palette.setColor(QPalette::Link, QColor(0x80, 0xde, 0xd4));
  palette.setColor(QPalette::Light, button.lighter(150));
  palette.setColor(QPalette::Midlight, button.lighter(120));
  palette.setColor(QPalette::Mid, button.darker(130));
  palette.setColor(QPalette::Dark, button.darker(170));
  palette.setColor(QPalette::Shadow, QColor(0x02, 0x0a, 0x0a));
  for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    palette.setColor(QPalette::Disabled, role, muted);
  }
  return palette;
}

// A top-level form that tells its owner when the user closes it.
class FormWidget : public QWidget {
 public:
  std::function<void()> onUserClose;
  bool closingByProgram = false;

 protected:
  void closeEvent(QCloseEvent* event) override {
    if (!closingByProgram && onUserClose) onUserClose();
    event->accept();
  }
};

class QtWindow : public Window {
 public:
  explicit QtWindow(const WindowLayout& layout) {
    form_.setObjectName("mainForm");
    form_.setWindowTitle(toQt(layout.title));
    form_.onUserClose = [this] {
      closed_ = true;
      if (loop_ != nullptr) loop_->quit();
    };
    auto* rows = new QVBoxLayout(&form_);
    for (const Row& row : layout.rows) {
      auto* line = new QHBoxLayout;
      rows->addLayout(line);
      QLabel* pendingLabel = nullptr;
      for (const Element& element : row) {
        std::visit([&](const auto& e) { add(e, *line, pendingLabel); }, element);
      }
    }
    form_.show();
  }

  ~QtWindow() override {
    if (loop_ != nullptr) loop_->quit();
  }

  Event read() override {
    if (!closed_) {
      QEventLoop loop;
      loop_ = &loop;
      pressed_.reset();
      loop.exec();
      loop_ = nullptr;
    }
    Event event;
    if (!closed_) event.button = pressed_;
    for (const auto& [key, field] : fields_) event.values[key] = field->text().toStdString();
    for (const auto& [key, box] : boxes_) event.values[key] = rawText(*box).toStdString();
    return event;
  }

  void setText(const std::string& key, const std::string& text) override {
    if (const auto found = boxes_.find(key); found != boxes_.end()) {
      found->second->setPlainText(toQt(text));
    }
  }

  void close() override {
    closed_ = true;
    form_.closingByProgram = true;
    form_.close();
  }

 private:
  void add(const Label& label, QHBoxLayout& line, QLabel*& pendingLabel) {
    auto* widget = new QLabel(toQt(label.text));
    widget->setMinimumSize(cellsWide(*widget, label.width), cellsHigh(*widget, 1));
    line.addWidget(widget);
    pendingLabel = widget;
  }

  void add(const InputField& field, QHBoxLayout& line, QLabel*& pendingLabel) {
    auto* edit = new QLineEdit(toQt(field.initialText));
    edit->setObjectName(toQt(field.key));
    if (field.width) {
      // QLineEdit's own size hint is 17 'x' wide plus its frame and margins.
      const int chrome = edit->sizeHint().width() - 17 * edit->fontMetrics().horizontalAdvance('x');
      edit->setFixedWidth(cellsWide(*edit, *field.width) + chrome);
    }
    if (pendingLabel != nullptr) {
      pendingLabel->setBuddy(edit);
      edit->setAccessibleName(pendingLabel->text());
      pendingLabel = nullptr;
    }
    line.addWidget(edit);
    fields_.emplace(field.key, edit);
  }

  void add(const TextBox& box, QHBoxLayout& line, QLabel*&) {
    auto* edit = new CodeArea;
    edit->setObjectName(toQt(box.key));
    showAsCode(*edit);
    edit->setAccessibleName(toQt(box.accessibleName));
    edit->setPlainText(toQt(box.initialText));
    sizeTextArea(*edit, box.width, box.height);
    line.addWidget(edit);
    boxes_.emplace(box.key, edit);
  }

  void add(const Button& button, QHBoxLayout& line, QLabel*&) {
    auto* push = new QPushButton(toQt(button.text));
    push->setObjectName(toQt(button.text));
    push->setAutoDefault(false);
    if (!button.shortcut.empty()) {
      push->setShortcut(QKeySequence(toQt(button.shortcut), QKeySequence::PortableText));
    }
    QObject::connect(push, &QPushButton::clicked, [this, text = button.text] {
      if (loop_ == nullptr) return;
      pressed_ = text;
      loop_->quit();
    });
    line.addWidget(push);
  }

  FormWidget form_;
  std::map<std::string, QLineEdit*> fields_;
  std::map<std::string, QPlainTextEdit*> boxes_;
  QEventLoop* loop_ = nullptr;
  std::optional<std::string> pressed_;
  bool closed_ = false;
};

}  // namespace

QtToolkit::QtToolkit() {
  QApplication::setApplicationName("varnholt");
  // The installed desktop entry and icon share this id.
  QGuiApplication::setDesktopFileName("io.github.orvanto.varnholt");
  QApplication::setWindowIcon(QIcon::fromTheme("io.github.orvanto.varnholt"));
}

void QtToolkit::chooseTheme() {
  QApplication::setStyle(QStyleFactory::create("Fusion"));
  QApplication::setPalette(darkTealPalette());
}

std::unique_ptr<Window> QtToolkit::openWindow(const WindowLayout& layout) {
  return std::make_unique<QtWindow>(layout);
}

void QtToolkit::showResult(const std::string& title, const std::string& text, int widthCells) {
  QDialog dialog;
  dialog.setObjectName("resultWindow");
  dialog.setWindowTitle(toQt(title));
  auto* layout = new QVBoxLayout(&dialog);

  auto* area = new CodeArea;
  area->setObjectName("resultText");
  area->setAccessibleName(toQt(title));
  showAsCode(*area);
  area->setReadOnly(true);
  area->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  area->setPlainText(toQt(text));
  sizeTextArea(*area, widthCells, 30);
  layout->addWidget(area);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
  buttons->button(QDialogButtonBox::Close)->setObjectName("Close");
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);

  area->setFocus();
  dialog.exec();  // Esc rejects too
}

}  // namespace varnholt::gui
