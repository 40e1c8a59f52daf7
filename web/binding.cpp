// The page's way into the converter: the engine, the Markdown reader and the
// mod writer, compiled from the converter's own sources, behind one small
// embind surface. A Workbench holds the last conversion (its outputs, its
// problems and the game's rows) so that the page asks for what it shows; the
// large results are views over wasm memory, read before the next call.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/changelog_to_menu.h"
#include "engine/engine_profile.h"
#include "engine/game_font.h"
#include "engine/game_view.h"
#include "engine/menu_check.h"
#include "engine/menu_to_changelog.h"
#include "engine/mod_files.h"
#include "engine/screen_fit.h"
#include "engine/text_model.h"
#include "engine/text_ops.h"
#include "frontend/main_form.h"
#include "markdown/markdown_changelog.h"
#include "mod/mod_archive.h"

namespace varnholt::web {

namespace {

using emscripten::val;

// The form's controls, as the converter's options name them.
struct WebOptions {
  std::string versionName;
  std::string cvar;
  std::string sectionPrefix;
  std::string subsectionPrefix;
  bool safeIdentifiers = false;
  bool asTyped = false;
  bool wrap = false;              // --wrap, without N: what fits every screen
  std::string engine = "gzdoom";  // an --engine name, or "all"
  std::string screen;             // one WxH, or empty for the screens most players use
  bool markdown = false;          // --from markdown
  bool toChangelog = false;       // --to-changelog
};

ConversionSettings settingsOf(const WebOptions& options) {
  ConversionSettings settings;
  settings.versionName = options.versionName;
  settings.cvar = options.cvar;
  settings.prefix1 = options.sectionPrefix;
  settings.prefix2 = options.subsectionPrefix;
  settings.safeIdentifiers = options.safeIdentifiers;
  settings.asTyped = options.asTyped;
  settings.wrapToScreens = options.wrap;
  if (const auto engines = parseEngineList(options.engine)) settings.engines = *engines;
  if (!options.screen.empty()) {
    if (auto screens = parseScreenList(options.screen)) settings.screens = std::move(*screens);
  }
  return settings;
}

// A view of `bytes` for JavaScript, valid until the memory grows or the
// bytes change.
template <typename T>
val viewOf(const std::vector<T>& items) {
  return val(emscripten::typed_memory_view(items.size(), items.data()));
}
val viewOf(std::string_view bytes) {
  return val(emscripten::typed_memory_view(bytes.size(),
                                           reinterpret_cast<const std::uint8_t*>(bytes.data())));
}

// Makes room in `items` for `count` of them, and an eighth more when it has
// to grow: a text a little longer than the last (an edit) then fits in the
// room the last had, for new memory is slow to take on its first use.
template <typename Items>
void roomFor(Items& items, std::size_t count) {
  if (count > items.capacity()) items.reserve(count + count / 8);
}

// Where each line of `text` starts as the editor cuts lines, at CR LF, CR
// or LF (the notation's other breaks stay inside its lines).
std::vector<std::size_t> editorLineStarts(std::string_view text) {
  std::vector<std::size_t> starts{0};
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '\r') {
      if (at + 1 < text.size() && text[at + 1] == '\n') ++at;
      starts.push_back(at + 1);
    } else if (text[at] == '\n') {
      starts.push_back(at + 1);
    }
  }
  return starts;
}

// The start of every line of `text` (LF-separated), and its end.
std::vector<std::uint32_t> lineStarts(std::string_view text) {
  std::vector<std::uint32_t> starts{0};
  for (std::size_t at = text.find('\n'); at != std::string_view::npos;
       at = text.find('\n', at + 1)) {
    starts.push_back(static_cast<std::uint32_t>(at + 1));
  }
  starts.push_back(static_cast<std::uint32_t>(text.size()));
  return starts;
}

std::string readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// One conversion and what the page shows of it.
class Workbench {
 public:
  // Room for the next text's `size` bytes, for the page to write them into.
  val input(int size) {
    const auto bytes = static_cast<std::size_t>(size);
    roomFor(text_, bytes + 4096);
    text_.resize(bytes);
    editorLinesStale_ = true;
    return viewOf(text_);
  }

  // Makes room for a text of about `size` bytes, for its converter's lines
  // and for the MENUDEF it gives, and writes over all of it once, while the
  // page reads the file: the browser is slow to hand out memory on its
  // first use, and the conversion that follows finds it ready.
  void prepare(double size) {
    const auto bytes = static_cast<std::size_t>(size);
    const auto touched = [](std::string& room, std::size_t wanted) {
      roomFor(room, wanted);
      const std::size_t kept = room.size();
      room.resize(room.capacity());
      room.resize(kept);
    };
    touched(text_, bytes + 4096);
    touched(output_, bytes * 4 + 4096);
    // The lines' views, most of them at least twice as long as a view.
    roomFor(lines_, bytes / 16);
    lines_.resize(lines_.capacity());
    lines_.clear();
  }

  // Replaces a stretch of the text with room for `size` bytes, for the page
  // to write an edit's UTF-8 into: from line `fromLine` (counted from 0, as
  // the editor cuts lines: at CR LF, CR or LF) and `fromColumn` bytes into
  // it, to line `toLine` and `toColumn` bytes into that. Several changes of
  // one edit go in from the last to the first, so that each finds the lines
  // before it where they were; edited() then says that the edit is in. A
  // stretch that is not in the text gives null and changes nothing.
  val replace(int fromLine, int fromColumn, int toLine, int toColumn, int size) {
    if (editorLinesStale_) {
      editorLineStarts_ = editorLineStarts(text_);
      editorLinesStale_ = false;
    }
    const auto offset = [this](int line, int column) -> std::optional<std::size_t> {
      if (line < 0 || column < 0 || static_cast<std::size_t>(line) >= editorLineStarts_.size()) {
        return std::nullopt;
      }
      const std::size_t at =
          editorLineStarts_[static_cast<std::size_t>(line)] + static_cast<std::size_t>(column);
      if (at > text_.size()) return std::nullopt;
      return at;
    };
    const auto from = offset(fromLine, fromColumn);
    const auto to = offset(toLine, toColumn);
    if (!from || !to || *to < *from || size < 0) return val::null();
    text_.replace(*from, *to - *from, static_cast<std::size_t>(size), '\0');
    return viewOf(std::string_view(text_).substr(*from, static_cast<std::size_t>(size)));
  }
  void edited() { editorLinesStale_ = true; }

  // Converts the text written into input() as the converter does with these
  // options: the result and the warnings in its words and order.
  void convert(const WebOptions& options) {
    options_ = options;
    settings_ = settingsOf(options);
    markdown_.reset();
    problems_.clear();
    problemLines_.clear();
    problemEnds_.clear();
    problemMends_.clear();
    problemText_.clear();
    // The last rows go in lay(), so that freeing them is not the problems'
    // wait.
    outputLines_.clear();
    output_.clear();
    error_.clear();
    const Utf8Survey survey = surveyUtf8(text_);
    if (survey.invalidAt) {
      // The page decodes what it opens, so this guards the binding alone.
      error_ =
          "the text is not valid UTF-8 (byte offset " + std::to_string(*survey.invalidAt) + ")";
      lines_.clear();
      return;
    }
    if (options.markdown && !options.toChangelog) {
      markdown_ = markdown::changelogFromMarkdown(text_);
    }
    // The lines go into the room the last ones had.
    lines_.clear();
    roomFor(lines_, survey.lineFeeds + 1);
    appendContentLines(markdown_ ? std::string_view(markdown_->changelog) : text_, lines_);
    // The result stays here, in room kept from one conversion to the next,
    // for the page to read the lines it shows.
    roomFor(output_, options.toChangelog ? text_.size() : text_.size() * 4 + 4096);
    const ChunkSink write = [this](std::string_view chunk) { output_.append(chunk); };
    if (options.toChangelog) {
      std::vector<std::size_t> doubtful;
      streamMenuToChangelog(settings_, lines_, write,
                            [&](std::size_t line) { doubtful.push_back(line); });
      findChangelogProblems(settings_, lines_, doubtful,
                            [this](MenuProblem&& problem) { addProblem(problem); });
    } else {
      streamChangelogToMenu(settings_, lines_, write);
      problems_ = findMenuProblems(settings_, lines_);
      for (MenuProblem problem : problems_) {
        if (markdown_) markdown::toMarkdownLine(problem, markdown_->sourceLines);
        addProblem(problem);
      }
      if (markdown_) {
        for (const MenuProblem& problem : markdown_->problems) addProblem(problem);
      }
    }
  }

  // What the page shows beyond the converter's output, made after it so that
  // the problems show first: where the output's lines start, and the game's
  // rows for the preview's engine (the first chosen) on its screen (the
  // first listed), each naming its line of the editor.
  void lay() {
    outputLines_ = lineStarts(output_);
    rows_.clear();
    rowLines_.clear();
    if (!error_.empty()) return;
    if (options_.toChangelog) {
      // The preview shows the changelog the value lists give, row by row;
      // the rows name no line of the box, which holds the value lists.
      ConversionSettings plain = settings_;
      plain.wrapToScreens = false;
      rows_ = gameMenu(plain, splitContentLines(output_), previewEngine());
      for (GameRow& row : rows_) row.line = 0;
    } else {
      rows_ = gameMenu(settings_, lines_, previewEngine(), problems_);
      if (markdown_) {
        for (GameRow& row : rows_) {
          if (row.line > 0 && row.line <= markdown_->sourceLines.size()) {
            row.line = markdown_->sourceLines[row.line - 1];
          }
        }
      }
    }
    rowLines_.reserve(rows_.size());
    for (const GameRow& row : rows_) rowLines_.push_back(static_cast<std::uint32_t>(row.line));
  }

  // Why the text could not be converted; empty when it was.
  std::string error() const { return error_; }

  // The MENUDEF, or with toChangelog the changelog, as the converter writes
  // it to standard output; after lay(), where its lines start (the last
  // entry its length).
  val output() const { return viewOf(output_); }
  val outputLines() const { return viewOf(outputLines_); }

  // The warnings: each one's line (0 for the settings), and its message, the
  // messages' UTF-8 one after another, each ending at its entry of ends.
  val problemLines() const { return viewOf(problemLines_); }
  val problemEnds() const { return viewOf(problemEnds_); }
  val problemText() const { return viewOf(problemText_); }
  // Each problem's mend: 0 for none, 1 for safe identifiers, 2 for texts as
  // typed (Mend's order).
  val problemMends() const { return viewOf(problemMends_); }

  // --cvarinfo's output, or its message when it cannot write one.
  val cvarinfo() const {
    if (const auto refusal = cvarinfoRefusal(settings_)) return failure(*refusal);
    return success(cvarinfoDefinition(settings_));
  }

  // --keyconf's output, or its message.
  val keyconf() const {
    const std::string label = defaultKeyLabel(settings_);
    if (const auto refusal = keyconfRefusal(settings_, label)) return failure(*refusal);
    return success(keyconfDefinition(settings_, label));
  }

  // The game preview: the engine and screen it shows, their places and
  // scale, and the changelog line of each row.
  val view() const {
    const Engine engine = previewEngine();
    const EngineProfile& profile = profileOf(engine);
    const GameScreen screen = previewScreen();
    const ValueFontMetrics font(profile, settings_.iwadFont);
    val view = val::object();
    view.set("engine", std::string(profile.key));
    view.set("engineName", std::string(profile.name));
    view.set("screenWidth", screen.width);
    view.set("screenHeight", screen.height);
    view.set("scale", menuScale(profile, screen));
    view.set("valueStart", valueStartPixel(profile, screen));
    view.set("room", entryRoom(profile, screen));
    // The frame's rows are centred, and may pass the screen's left edge.
    int ruleUnits = -1;
    for (const GameRow& row : rows_) {
      if (row.kind != GameRow::Kind::Rule) continue;
      ruleUnits = 0;
      for (const TextRun& run : row.runs) ruleUnits += advanceOf(run.text, font);
      break;
    }
    view.set("ruleUnits", ruleUnits);
    view.set("unifont", profile.font == ValueFont::NewSmallFont);
    view.set("rowCount", static_cast<int>(rows_.size()));
    return view;
  }
  val rowLines() const { return viewOf(rowLines_); }

  // Rows [first, first + count) as the preview's engine shows them on its
  // screen: each run's text as the font shows it, its colour and its glyphs.
  val rows(int first, int count) const {
    const Engine engine = previewEngine();
    const EngineProfile& profile = profileOf(engine);
    const ValueFontMetrics font(profile, settings_.iwadFont);
    const int room = entryRoom(profile, previewScreen());
    val list = val::array();
    const int end = std::min<int>(first + count, static_cast<int>(rows_.size()));
    for (int r = std::max(first, 0); r < end; ++r) {
      const GameRow& row = rows_[static_cast<std::size_t>(r)];
      const ShownRow shown = rowInRoom(row, font, room);
      val runs = val::array();
      for (const TextRun& run : shown.runs) {
        // Each glyph the engine draws: the character whose glyph it is (0 for
        // a gap) and its advance, one after the other.
        std::vector<int> glyphs;
        for (std::size_t at = 0; at < run.text.size();) {
          const std::size_t begin = at;
          const char32_t c = nextCodePoint(run.text, at);
          font.forEachDrawn(std::string_view(run.text).substr(begin, at - begin), c,
                            [&](ValueFontMetrics::Drawn drawn) {
                              glyphs.push_back(static_cast<int>(drawn.shown));
                              glyphs.push_back(drawn.advance);
                            });
        }
        const Rgb rgb = rgbOf(run.colour);
        val item = val::object();
        item.set("text", shownText(run.text, font));
        item.set("colour", val::array(std::vector<int>{rgb.red, rgb.green, rgb.blue}));
        // The colour's range, each stretch as low, high, start's and end's
        // red, green and blue: the page shades each glyph pixel with it.
        std::vector<int> range;
        for (const ColourSegment& s : rangeOf(run.colour)) {
          range.insert(range.end(), {s.low, s.high, s.start.red, s.start.green, s.start.blue,
                                     s.end.red, s.end.green, s.end.blue});
        }
        item.set("range", val::array(range));
        item.set("glyphs", val::array(glyphs));
        runs.call<void>("push", item);
      }
      val item = val::object();
      static constexpr const char* kKinds[] = {"title", "rule", "empty", "entry"};
      item.set("kind", std::string(kKinds[static_cast<int>(row.kind)]));
      item.set("line", static_cast<int>(row.line));
      item.set("problem", row.problem);
      item.set("cut", shown.cut);
      item.set("runs", runs);
      list.call<void>("push", item);
    }
    return list;
  }

  // --pk3's bytes for the last conversion, or its message.
  val pk3() const {
    const mod::ChangelogFiles files = mod::changelogFiles(settings_, lines_);
    if (!files.error.empty()) return failure(files.error);
    // The bytes writeChangelogPk3 writes, made in memory.
    const mod::ChangelogPk3 pk3 = mod::changelogPk3(files.files);
    if (!pk3.error.empty()) return failure("cannot write changelog.pk3: " + pk3.error);
    return bytesResult(pk3.bytes);
  }

  // Room for a file's `size` bytes that the page hands over for one of the
  // calls below, apart from the text converted.
  // Room 0 lets the last file's bytes go.
  val scratch(int size) {
    scratch_.resize(static_cast<std::size_t>(size));
    if (size == 0) scratch_.shrink_to_fit();
    return viewOf(scratch_);
  }

  // Where the scratch bytes stop being UTF-8, as the converter reports it;
  // -1 when they are UTF-8 throughout.
  double scratchInvalidAt() const {
    const auto offset = firstInvalidUtf8(scratch_);
    return offset ? static_cast<double>(*offset) : -1.0;
  }

  // --into's bytes: the mod in the scratch bytes, named `name`, with the
  // three files of the last conversion written into it, and the warnings
  // about its own lumps; or the converter's message, naming the mod.
  val intoMod(const std::string& name, bool force) const {
    const std::string& bytes = scratch_;
    const mod::ChangelogFiles files = mod::changelogFiles(settings_, lines_);
    if (!files.error.empty()) return failure(files.error);
    // The mod as a file of its name in a folder of its own, so that every
    // message names it as the author knows it.
    const std::filesystem::path folder = "/mods";
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder, ignored);
    std::filesystem::current_path(folder, ignored);
    std::ofstream(name, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const mod::Outcome outcome = mod::writeIntoMod(name, files.files, settings_, force);
    val result = outcome.error.empty() ? bytesResult(readWholeFile(name)) : failure(outcome.error);
    val warnings = val::array();
    for (const MenuProblem& problem : outcome.problems) {
      warnings.call<void>("push", problem.message);
    }
    result.set("warnings", warnings);
    std::filesystem::current_path("/", ignored);
    std::filesystem::remove_all(folder, ignored);
    return result;
  }

 private:
  Engine previewEngine() const {
    for (const EngineProfile& profile : engineProfiles()) {
      if (settings_.engines.has(profile.engine)) return profile.engine;
    }
    return Engine::GZDoom;
  }
  GameScreen previewScreen() const {
    return settings_.screens.empty() ? defaultScreens().front() : settings_.screens.front();
  }

  void addProblem(const MenuProblem& problem) {
    problemLines_.push_back(static_cast<std::uint32_t>(problem.line));
    problemText_ += problem.message;
    problemEnds_.push_back(static_cast<std::uint32_t>(problemText_.size()));
    problemMends_.push_back(static_cast<std::uint8_t>(problem.mend));
  }

  static val success(const std::string& text) {
    val result = val::object();
    result.set("text", text);
    return result;
  }
  static val failure(const std::string& error) {
    val result = val::object();
    result.set("error", error);
    return result;
  }
  static val bytesResult(const std::string& bytes) {
    val result = val::object();
    // A copy: the bytes outlive this call.
    result.set("bytes", val::global("Uint8Array").new_(viewOf(bytes)));
    return result;
  }

  WebOptions options_;
  ConversionSettings settings_;
  std::string text_;
  std::vector<std::size_t> editorLineStarts_;  // of text_, unless stale
  bool editorLinesStale_ = true;
  std::optional<markdown::ChangelogFromMarkdown> markdown_;
  std::vector<std::string_view> lines_;
  std::string output_;
  std::vector<std::uint32_t> outputLines_;
  std::vector<std::uint32_t> problemLines_;
  std::vector<std::uint32_t> problemEnds_;
  std::vector<std::uint8_t> problemMends_;
  std::string problemText_;
  std::vector<MenuProblem> problems_;  // as the engine names their lines
  std::vector<GameRow> rows_;
  std::vector<std::uint32_t> rowLines_;
  std::string error_;
  std::string scratch_;
};

namespace {

// The Engine and Screen choices, the initial values and the samples, as the
// desktop form has them.
val catalogue() {
  val engines = val::array();
  for (const EngineProfile& profile : engineProfiles()) {
    val item = val::object();
    item.set("key", std::string(profile.key));
    item.set("name", std::string(profile.name));
    engines.call<void>("push", item);
  }
  val screens = val::array();
  for (const GameScreen& screen : defaultScreens()) screens.call<void>("push", screen.label());
  const ConversionSettings initial;
  val defaults = val::object();
  defaults.set("versionName", initial.versionName);
  defaults.set("cvar", initial.cvar);
  defaults.set("sectionPrefix", initial.prefix1);
  defaults.set("subsectionPrefix", initial.prefix2);
  // The desktop form's own names and samples, so that both read alike.
  val names = val::object();
  names.set("allEngines", std::string(gui::kAllEngines));
  names.set("usualScreens", std::string(gui::kUsualScreens));
  names.set("inputChangelog", std::string(gui::kInputChangelog));
  names.set("inputMarkdown", std::string(gui::kInputMarkdown));
  val result = val::object();
  result.set("names", names);
  result.set("forwardSample", std::string(gui::forwardSample));
  result.set("reverseSample", std::string(gui::reverseSample));
  result.set("engines", engines);
  result.set("screens", screens);
  result.set("defaults", defaults);
  return result;
}

}  // namespace

EMSCRIPTEN_BINDINGS(varnholt) {
  emscripten::value_object<WebOptions>("Options")
      .field("versionName", &WebOptions::versionName)
      .field("cvar", &WebOptions::cvar)
      .field("sectionPrefix", &WebOptions::sectionPrefix)
      .field("subsectionPrefix", &WebOptions::subsectionPrefix)
      .field("safeIdentifiers", &WebOptions::safeIdentifiers)
      .field("asTyped", &WebOptions::asTyped)
      .field("wrap", &WebOptions::wrap)
      .field("engine", &WebOptions::engine)
      .field("screen", &WebOptions::screen)
      .field("markdown", &WebOptions::markdown)
      .field("toChangelog", &WebOptions::toChangelog);
  emscripten::class_<Workbench>("Workbench")
      .constructor<>()
      .function("prepare", &Workbench::prepare)
      .function("input", &Workbench::input)
      .function("replace", &Workbench::replace)
      .function("edited", &Workbench::edited)
      .function("convert", &Workbench::convert)
      .function("output", &Workbench::output)
      .function("lay", &Workbench::lay)
      .function("error", &Workbench::error)
      .function("outputLines", &Workbench::outputLines)
      .function("problemLines", &Workbench::problemLines)
      .function("problemEnds", &Workbench::problemEnds)
      .function("problemMends", &Workbench::problemMends)
      .function("problemText", &Workbench::problemText)
      .function("cvarinfo", &Workbench::cvarinfo)
      .function("keyconf", &Workbench::keyconf)
      .function("view", &Workbench::view)
      .function("rowLines", &Workbench::rowLines)
      .function("rows", &Workbench::rows)
      .function("pk3", &Workbench::pk3)
      .function("scratch", &Workbench::scratch)
      .function("scratchInvalidAt", &Workbench::scratchInvalidAt)
      .function("intoMod", &Workbench::intoMod);
  emscripten::function("catalogue", &catalogue);
}

}  // namespace varnholt::web
