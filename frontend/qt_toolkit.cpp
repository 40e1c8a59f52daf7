#include "frontend/qt_toolkit.h"

#include "engine/detail/text_ops.h"

#include "frontend/qt_text_view.h"

#include <Qsci/qsciscintilla.h>
#include <QApplication>

#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTimer>
#include <QToolTip>
#include <QUrl>
#include <QVBoxLayout>
#include <deque>
#include <functional>
#include <limits>
#include <set>

#include "engine/screen_fit.h"

namespace varnholt::gui {

namespace {

QString toQt(const std::string& text) { return QString::fromStdString(text); }

// Width and height of `cells` character cells in `widget`'s font.
int cellsWide(const QWidget& widget, int cells) {
  return cells * widget.fontMetrics().averageCharWidth();
}
int cellsHigh(const QWidget& widget, int cells) {
  return cells * widget.fontMetrics().lineSpacing();
}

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
    fitMargin();
  }

  // The text as the document holds it, UTF-8 byte for byte (U+0000 too).
  std::string utf8Text() const {
    const auto length = static_cast<std::size_t>(SendScintilla(SCI_GETLENGTH));
    const auto* bytes = reinterpret_cast<const char*>(SendScintilla(SCI_GETCHARACTERPOINTER));
    return bytes == nullptr ? std::string() : std::string(bytes, length);
  }

  // Replaces the whole text with `text`, byte for byte, as a fresh start
  // that Undo does not go back behind.
  void setUtf8Text(const std::string& text) {
    SendScintilla(SCI_CLEARALL);
    SendScintilla(SCI_APPENDTEXT, static_cast<unsigned long>(text.size()), text.data());
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    SendScintilla(SCI_GOTOPOS, 0L);
  }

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
      if (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ControlModifier) != 0) {
        focusNextChild();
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

  void fitMargin() {
    setMarginWidth(0, QString(QString::number(std::max(1, lines())).size() + 2, u'9'));
  }
};

// The menu as an engine draws it on a chosen screen: black, the title large
// and centred, the rules centred in the header colour, each entry's text
// starting where that engine starts a value, in its colours, and ending
// where the game cuts it, at the dotted right edge of the screen. The view
// shows the part of the screen from the rules' (or the values') left end to
// that edge, scaled to its width, each character at its place in the game's
// pixels. A row the game shows otherwise than typed has a red mark at its
// left; hovering it tells why.
class GameMenuView : public QWidget {
 public:
  GameMenuView(const GameTab& tab)
      : tab_(tab), font_(profileOf(tab.engines.front()), tab.iwadFont) {
    setObjectName("gameView");
    setAccessibleName("In the game");
    setMouseTracking(true);
    show(tab.engines.front(), tab.screens.front());
  }

  // Draws the menu as `engine` shows it on `screen`.
  void show(Engine engine, const GameScreen& screen) {
    if (rows_.empty() || engine != engine_) {
      rows_ = tab_.rowsFor(engine);
      engine_ = engine;
      font_ = ValueFontMetrics(profileOf(engine), tab_.iwadFont);
    }
    screen_ = screen;
    const EngineProfile& profile = profileOf(engine);
    scale_ = menuScale(profile, screen);
    start_ = valueStartPixel(profile, screen);
    room_ = entryRoom(profile, screen);
    shown_.clear();
    shown_.reserve(rows_.size());
    for (const GameRow& row : rows_) shown_.push_back(rowInRoom(row, font_, room_));
    setMinimumWidth(static_cast<int>((rightPixels() - leftPixels()) * 0.3));
    fitFont();
  }

  // The rows' texts as shown, one a line, as Copy takes them.
  std::string plainText() const {
    std::string text;
    for (std::size_t r = 0; r < shown_.size(); ++r) {
      if (r > 0) text += '\n';
      for (const TextRun& run : shown_[r].runs) text += run.text;
    }
    return text;
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    fitFont();
  }

  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::black);
    const int first = std::max(0, rowAt(event->rect().top()) - 1);
    const int last =
        std::min(static_cast<int>(rows_.size()) - 1, rowAt(event->rect().bottom()) + 1);
    for (int r = first; r <= last; ++r) paintRow(painter, r);
    QPen edge(QColor(0x70, 0x70, 0x70));
    edge.setStyle(Qt::DotLine);
    painter.setPen(edge);
    const int x = toPixels(screen_.width);
    painter.drawLine(x, event->rect().top(), x, event->rect().bottom());
  }

  bool event(QEvent* event) override {
    if (event->type() == QEvent::ToolTip) {
      auto* help = static_cast<QHelpEvent*>(event);
      const int r = rowAt(help->pos().y());
      if (r >= 0 && r < static_cast<int>(rows_.size()) && !rows_[r].problem.empty()) {
        QToolTip::showText(help->globalPos(), toQt(rows_[r].problem), this);
      } else {
        QToolTip::hideText();
        event->ignore();
      }
      return true;
    }
    return QWidget::event(event);
  }

 private:
  int advance(std::string_view bytes) const {
    std::size_t at = 0;
    const char32_t c = detail::nextCodePoint(bytes, at);
    return font_.glyph(bytes, c).advance;
  }
  int widthOf(std::string_view text) const {
    int units = 0;
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t start = at;
      detail::nextCodePoint(text, at);
      units += advance(text.substr(start, at - start));
    }
    return units;
  }

  // The part of the screen shown, in the game's pixels.
  double ruleLeft() const {
    return screen_.width / 2.0 - widthOf(std::string(63, '=')) * scale_ / 2.0;
  }
  double leftPixels() const { return std::min<double>(ruleLeft(), start_) - 16.0 * scale_; }
  double rightPixels() const { return screen_.width + 16.0 * scale_; }
  double unit() const { return width() / (rightPixels() - leftPixels()); }
  int toPixels(double pixels) const { return static_cast<int>((pixels - leftPixels()) * unit()); }

  // A fixed font whose characters are about as wide as the game's 8 units.
  void fitFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setBold(true);
    int size = 6;
    for (int candidate = 6; candidate < 96; ++candidate) {
      font.setPixelSize(candidate);
      if (QFontMetricsF(font).horizontalAdvance(u'M') > 8 * scale_ * unit()) break;
      size = candidate;
    }
    font.setPixelSize(size);
    setFont(font);
    setMinimumHeight(rowTop(static_cast<int>(rows_.size())) + rowHeight());
    update();
  }

  int rowHeight() const { return fontMetrics().lineSpacing() + 2; }
  int titleHeight() const { return 2 * rowHeight(); }
  int rowTop(int r) const { return r == 0 ? 0 : titleHeight() + (r - 1) * rowHeight(); }
  int rowAt(int y) const { return y < titleHeight() ? 0 : 1 + (y - titleHeight()) / rowHeight(); }

  void paintRow(QPainter& painter, int r) {
    const GameRow& row = rows_[r];
    const std::vector<TextRun>& runs = shown_[r].runs;
    const int top = rowTop(r);
    const int height = r == 0 ? titleHeight() : rowHeight();
    if (!row.problem.empty()) {
      painter.fillRect(0, top, width(), height, QColor(0x3a, 0x08, 0x08));
      painter.fillRect(0, top, 6, height, QColor(0xff, 0x40, 0x40));
    }
    if (row.kind == GameRow::Kind::Title) {
      // The title is in the game's big font; only its place matters here.
      QFont big = font();
      big.setPixelSize(font().pixelSize() * 9 / 5);
      painter.setFont(big);
      const int centre = toPixels(screen_.width / 2.0);
      for (const TextRun& run : runs) {
        const Rgb rgb = rgbOf(run.colour);
        painter.setPen(QColor(rgb.red, rgb.green, rgb.blue));
        painter.drawText(centre - width(), top, 2 * width(), height, Qt::AlignCenter,
                         toQt(run.text));
      }
      return;
    }
    painter.setFont(font());
    // Each character at its place in the game: the engine's advances, not
    // this font's.
    int units = 0;
    for (const TextRun& run : runs) units += widthOf(run.text);
    double x =
        row.kind == GameRow::Kind::Entry ? start_ : screen_.width / 2.0 - units * scale_ / 2.0;
    for (const TextRun& run : runs) {
      const Rgb rgb = rgbOf(run.colour);
      painter.setPen(QColor(rgb.red, rgb.green, rgb.blue));
      for (std::size_t at = 0; at < run.text.size();) {
        const std::size_t begin = at;
        detail::nextCodePoint(run.text, at);
        const std::string_view character = std::string_view(run.text).substr(begin, at - begin);
        const double next = x + advance(character) * scale_;
        const int left = toPixels(x);
        painter.drawText(left, top, 2 * (toPixels(next) - left) + 2, height,
                         Qt::AlignVCenter | Qt::AlignLeft, toQt(std::string(character)));
        x = next;
      }
    }
  }

  const GameTab& tab_;
  ValueFontMetrics font_;
  Engine engine_ = Engine::GZDoom;
  std::vector<GameRow> rows_;
  std::vector<ShownRow> shown_;
  GameScreen screen_;
  int scale_ = 1;
  int start_ = 0;
  int room_ = 0;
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

// A top-level form that tells its owner when the user asks to close it,
// and stays open: the owner decides.
class FormWidget : public QWidget {
 public:
  std::function<void()> onCloseRequested;
  bool closingByProgram = false;

 protected:
  void closeEvent(QCloseEvent* event) override {
    if (closingByProgram || !onCloseRequested) {
      event->accept();
      return;
    }
    event->ignore();
    onCloseRequested();
  }
};

class QtWindow : public Window {
 public:
  explicit QtWindow(const WindowLayout& layout) {
    form_.setObjectName("mainForm");
    form_.setWindowTitle(toQt(layout.title));
    form_.onCloseRequested = [this] { push({}); };
    // An edit is reported once the user has rested a moment.
    edits_.setSingleShot(true);
    edits_.setInterval(250);
    QObject::connect(&edits_, &QTimer::timeout, [this] {
      Event event;
      event.kind = Event::Kind::Edited;
      push(std::move(event));
    });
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
    if (pending_.empty() && !closed_) {
      QEventLoop loop;
      loop_ = &loop;
      loop.exec();
      loop_ = nullptr;
    }
    Event event;
    if (!pending_.empty() && !closed_) {
      event = std::move(pending_.front());
      pending_.pop_front();
    }
    for (const auto& [key, field] : fields_) event.values[key] = field->text().toStdString();
    for (const auto& [key, box] : boxes_) event.values[key] = box->utf8Text();
    for (const auto& [key, check] : checks_) {
      event.values[key].assign(1, check->isChecked() ? '1' : '0');
    }
    for (const auto& [key, choice] : choices_)
      event.values[key] = choice->currentText().toStdString();
    return event;
  }

  void choose(const std::string& key, const std::string& option) override {
    if (const auto found = choices_.find(key); found != choices_.end()) {
      const QSignalBlocker quiet(found->second);
      found->second->setCurrentText(toQt(option));
    }
  }

  void setText(const std::string& key, const std::string& text) override {
    if (const auto found = boxes_.find(key); found != boxes_.end()) {
      found->second->setUtf8Text(text);
      edits_.stop();  // the program's own change is no edit
    }
  }

  std::string text(const std::string& key) const override {
    const auto found = boxes_.find(key);
    return found == boxes_.end() ? std::string() : found->second->utf8Text();
  }

  void setProblems(const std::string& listKey, const std::string& boxKey,
                   const std::vector<ProblemRow>& rows) override {
    std::set<std::size_t> lines;
    if (const auto found = lists_.find(listKey); found != lists_.end()) {
      QListWidget& list = *found->second;
      list.setUpdatesEnabled(false);
      list.clear();
      for (const ProblemRow& row : rows) {
        auto* item = new QListWidgetItem(toQt(row.text));
        item->setData(Qt::UserRole, static_cast<qulonglong>(row.line));
        list.addItem(item);
        if (row.line != 0) lines.insert(row.line);
      }
      list.setUpdatesEnabled(true);
    }
    if (const auto found = boxes_.find(boxKey); found != boxes_.end()) {
      found->second->markLines(lines);
    }
  }

  void goToLine(const std::string& boxKey, std::size_t line) override {
    const auto found = boxes_.find(boxKey);
    if (found == boxes_.end() || line == 0) return;
    ChangelogBox& box = *found->second;
    const int index = static_cast<int>(line) - 1;
    if (index >= box.lines()) return;
    box.setCursorPosition(index, 0);
    box.ensureLineVisible(index);
    box.setFocus();
  }

  void close() override {
    closed_ = true;
    edits_.stop();
    form_.closingByProgram = true;
    form_.close();
  }

 private:
  void push(Event event) {
    pending_.push_back(std::move(event));
    if (loop_ != nullptr) loop_->quit();
  }

  void edited() { edits_.start(); }

  void add(const Label& label, QHBoxLayout& line, QLabel*& pendingLabel) {
    auto* widget = new QLabel(toQt(label.text));
    widget->setMinimumSize(cellsWide(*widget, label.width), cellsHigh(*widget, 1));
    line.addWidget(widget);
    pendingLabel = widget;
  }

  void add(const InputField& field, QHBoxLayout& line, QLabel*& pendingLabel) {
    auto* edit = new QLineEdit(toQt(field.initialText));
    edit->setObjectName(toQt(field.key));
    edit->setMaxLength(std::numeric_limits<int>::max());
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
    QObject::connect(edit, &QLineEdit::textEdited, [this] { edited(); });
    line.addWidget(edit);
    fields_.emplace(field.key, edit);
  }

  void add(const TextBox& box, QHBoxLayout& line, QLabel*&) {
    auto* edit = new ChangelogBox;
    edit->setObjectName(toQt(box.key));
    edit->setAccessibleName(toQt(box.accessibleName));
    edit->setUtf8Text(box.initialText);
    const QFontMetrics metrics(edit->font());
    edit->setMinimumSize(box.width * metrics.averageCharWidth() + edit->marginPixels() +
                             edit->verticalScrollBar()->sizeHint().width() + 2 * edit->frameWidth(),
                         box.height * metrics.lineSpacing() + 2 * edit->frameWidth());
    edit->onFileDropped = [this](const QString& path) {
      Event event;
      event.kind = Event::Kind::FileDropped;
      event.path = path.toStdString();
      push(std::move(event));
    };
    QObject::connect(edit, &QsciScintilla::textChanged, [this] { edited(); });
    line.addWidget(edit);
    boxes_.emplace(box.key, edit);
  }

  void add(const CheckBox& check, QHBoxLayout& line, QLabel*&) {
    auto* box = new QCheckBox(toQt(check.text));
    box->setObjectName(toQt(check.key));
    box->setChecked(check.checked);
    QObject::connect(box, &QCheckBox::toggled, [this] { edited(); });
    line.addWidget(box);
    checks_.emplace(check.key, box);
  }

  void add(const Choice& choice, QHBoxLayout& line, QLabel*& pendingLabel) {
    auto* box = new QComboBox;
    box->setObjectName(toQt(choice.key));
    for (const std::string& option : choice.options) box->addItem(toQt(option));
    box->setCurrentText(toQt(choice.initial));
    if (pendingLabel != nullptr) {
      // A screen reader names a combo box after its buddy label.
      pendingLabel->setBuddy(box);
      box->setAccessibleName(pendingLabel->text());
      pendingLabel = nullptr;
    }
    QObject::connect(box, &QComboBox::currentIndexChanged, [this] { edited(); });
    line.addWidget(box);
    choices_.emplace(choice.key, box);
  }

  void add(const ProblemList& problems, QHBoxLayout& line, QLabel*&) {
    auto* list = new QListWidget;
    list->setObjectName(toQt(problems.key));
    list->setAccessibleName(toQt(problems.accessibleName));
    list->setUniformItemSizes(true);  // one line each: no row is measured alone
    list->setMaximumHeight(cellsHigh(*list, problems.height) + 2 * list->frameWidth());
    list->setMinimumHeight(list->maximumHeight());
    QObject::connect(list, &QListWidget::itemActivated, [this](QListWidgetItem* item) {
      Event event;
      event.kind = Event::Kind::ProblemChosen;
      event.line = static_cast<std::size_t>(item->data(Qt::UserRole).toULongLong());
      push(std::move(event));
    });
    line.addWidget(list);
    lists_.emplace(problems.key, list);
  }

  void add(const Button& button, QHBoxLayout& line, QLabel*&) {
    auto* push = new QPushButton(toQt(button.text));
    push->setObjectName(toQt(button.text));
    push->setAutoDefault(false);
    if (!button.shortcut.empty()) {
      push->setShortcut(QKeySequence(toQt(button.shortcut), QKeySequence::PortableText));
    }
    QObject::connect(push, &QPushButton::clicked, [this, text = button.text] {
      Event event;
      event.kind = Event::Kind::Button;
      event.button = text;
      this->push(std::move(event));
    });
    line.addWidget(push);
  }

  FormWidget form_;
  QTimer edits_;
  std::map<std::string, QLineEdit*> fields_;
  std::map<std::string, ChangelogBox*> boxes_;
  std::map<std::string, QCheckBox*> checks_;
  std::map<std::string, QComboBox*> choices_;
  std::map<std::string, QListWidget*> lists_;
  QEventLoop* loop_ = nullptr;
  std::deque<Event> pending_;
  bool closed_ = false;
};

// Writes `text` to a file the user picks, whole or not at all.
void saveAs(QWidget& parent, const std::string& text) {
  const QString path = QFileDialog::getSaveFileName(&parent, "Save As");
  if (path.isEmpty()) return;
  QSaveFile file(path);
  const bool saved = file.open(QIODevice::WriteOnly) &&
                     file.write(text.data(), static_cast<qint64>(text.size())) ==
                         static_cast<qint64>(text.size()) &&
                     file.commit();
  if (!saved) {
    QMessageBox::warning(&parent, "Cannot save",
                         "Cannot write " + path + ": " + file.errorString());
  }
}

// Asks for a pk3 or a mod folder and saves the changelog's three files
// into it, saying what came of it.
void saveIntoMod(QWidget& parent, const std::function<ModSaved(const std::string&)>& save) {
  QMessageBox which(QMessageBox::Question, "Save into Mod",
                    "Save the changelog's three files into a pk3 or into a mod folder? Nothing "
                    "else of the mod changes.",
                    QMessageBox::Cancel, &parent);
  which.setObjectName("saveIntoModChoice");
  QPushButton* pk3 = which.addButton("A pk3...", QMessageBox::AcceptRole);
  pk3->setObjectName("A pk3...");
  QPushButton* folder = which.addButton("A Folder...", QMessageBox::AcceptRole);
  folder->setObjectName("A Folder...");
  which.exec();
  QString path;
  if (which.clickedButton() == pk3) {
    path = QFileDialog::getOpenFileName(&parent, "Save into a pk3", {},
                                        "Mods (*.pk3 *.pk7 *.zip);;All files (*)");
  } else if (which.clickedButton() == folder) {
    path = QFileDialog::getExistingDirectory(&parent, "Save into a mod folder");
  }
  if (path.isEmpty()) return;
  const ModSaved saved = save(path.toStdString());
  if (!saved.error.empty()) {
    QMessageBox::warning(&parent, "Cannot save into the mod", toQt(saved.error));
    return;
  }
  QString text =
      "Wrote menudef.changelog, cvarinfo.changelog and keyconf.changelog into " + path + ".";
  for (const std::string& warning : saved.warnings) text += "\n\nWarning: " + toQt(warning);
  QMessageBox::information(&parent, "Saved into the mod", text);
}

}  // namespace

QtToolkit::QtToolkit() {
  installTextViewAccessibility();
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

std::optional<std::string> QtToolkit::chooseFileToOpen(const std::string& title) {
  const QString path = QFileDialog::getOpenFileName(QApplication::activeWindow(), toQt(title));
  if (path.isEmpty()) return std::nullopt;
  return path.toStdString();
}

std::string QtToolkit::ask(const Question& question) {
  QMessageBox box(QMessageBox::Question, toQt(question.title), toQt(question.text),
                  QMessageBox::NoButton, QApplication::activeWindow());
  box.setObjectName("question");
  std::map<QAbstractButton*, std::string> answers;
  for (const std::string& text : question.buttons) {
    QPushButton* button = box.addButton(toQt(text), QMessageBox::ActionRole);
    button->setObjectName(toQt(text));
    answers[button] = text;
    if (text == question.defaultButton) {
      box.setDefaultButton(button);
      box.setEscapeButton(button);
    }
  }
  box.exec();
  const auto found = answers.find(box.clickedButton());
  return found == answers.end() ? question.defaultButton : found->second;
}

void QtToolkit::showMessage(const std::string& title, const std::string& text) {
  QMessageBox box(QMessageBox::Warning, toQt(title), toQt(text), QMessageBox::Ok,
                  QApplication::activeWindow());
  box.setObjectName("message");
  box.exec();
}

void QtToolkit::showResult(ResultView view) {
  QDialog dialog;
  dialog.setObjectName("resultWindow");
  dialog.setWindowTitle(toQt(view.title));
  auto* layout = new QVBoxLayout(&dialog);

  // Each tab's text for Copy and Save As, by tab index.
  std::vector<std::function<std::string()>> texts;
  std::vector<QWidget*> pages;
  for (std::size_t i = 0; i < view.tabs.size(); ++i) {
    auto* area = new TextView(std::move(view.tabs[i].text));
    area->setObjectName(i == 0 ? QString("resultText") : QString("resultText%1").arg(i));
    area->setAccessibleName(i == 0 ? toQt(view.title) : toQt(view.tabs[i].name));
    area->setMinimumSize(area->cellsWide(view.widthCells) +
                             area->verticalScrollBar()->sizeHint().width() + 2 * area->frameWidth(),
                         area->cellsHigh(30) + 2 * area->frameWidth());
    pages.push_back(area);
    texts.push_back([area] { return area->text(); });
  }
  GameMenuView* game = nullptr;
  if (view.game) {
    const GameTab& tab = *view.game;
    game = new GameMenuView(tab);
    auto* scroll = new QScrollArea;
    scroll->setObjectName("gameScroll");
    scroll->setWidget(game);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet("QScrollArea { background: black; }");
    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    auto* choices = new QHBoxLayout;
    auto* engines = new QComboBox;
    engines->setObjectName("gameEngine");
    for (const Engine engine : tab.engines)
      engines->addItem(toQt(std::string(profileOf(engine).name)));
    auto* screens = new QComboBox;
    screens->setObjectName("gameScreen");
    for (const GameScreen& screen : tab.screens) screens->addItem(toQt(screen.label()));
    for (const auto& [text, box] :
         {std::pair{"&Engine:", engines}, std::pair{"&Screen:", screens}}) {
      auto* label = new QLabel(text);
      label->setBuddy(box);
      box->setAccessibleName(QString(text).remove('&').remove(':'));
      choices->addWidget(label);
      choices->addWidget(box);
    }
    const auto redraw = [game, engines, screens, &tab] {
      game->show(tab.engines[static_cast<std::size_t>(std::max(0, engines->currentIndex()))],
                 tab.screens[static_cast<std::size_t>(std::max(0, screens->currentIndex()))]);
    };
    QObject::connect(engines, &QComboBox::currentIndexChanged, redraw);
    QObject::connect(screens, &QComboBox::currentIndexChanged, redraw);
    choices->addStretch();
    pageLayout->addLayout(choices);
    pageLayout->addWidget(scroll);
    pages.push_back(page);
    texts.push_back([game] { return game->plainText(); });
  }
  QTabWidget* tabs = nullptr;
  if (pages.size() == 1) {
    layout->addWidget(pages.front());
  } else {
    tabs = new QTabWidget;
    tabs->setObjectName("resultTabs");
    for (std::size_t i = 0; i < pages.size(); ++i) {
      tabs->addTab(pages[i],
                   i < view.tabs.size() ? toQt(view.tabs[i].name) : toQt(view.game->name));
    }
    layout->addWidget(tabs);
  }
  const auto shownText = [&] { return texts[tabs == nullptr ? 0 : tabs->currentIndex()](); };

  auto* buttons = new QDialogButtonBox;
  auto* copy = buttons->addButton("Copy", QDialogButtonBox::ActionRole);
  copy->setObjectName("Copy");
  auto* save = buttons->addButton("Save As...", QDialogButtonBox::ActionRole);
  save->setObjectName("Save As...");
  auto* close = buttons->addButton(QDialogButtonBox::Close);
  close->setObjectName("Close");
  QObject::connect(copy, &QPushButton::clicked, [&] {
    QApplication::clipboard()->setText(QString::fromStdString(shownText()));
  });
  QObject::connect(save, &QPushButton::clicked, [&] { saveAs(dialog, shownText()); });
  if (view.saveIntoMod) {
    auto* into = buttons->addButton("Save into Mod...", QDialogButtonBox::ActionRole);
    into->setObjectName("Save into Mod...");
    QObject::connect(into, &QPushButton::clicked, [&] { saveIntoMod(dialog, view.saveIntoMod); });
  }
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);

  pages.front()->setFocus();
  dialog.exec();  // Esc rejects too
}

}  // namespace varnholt::gui
