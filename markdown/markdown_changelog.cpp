/*
 * Turns a Markdown changelog into the changelog notation. cmark parses the text into a block tree,
 * and Converter walks it from the document node: `block` dispatches each block, `inlinesOf`
 * gathers inline text, and `emit` writes every notation line. Nothing but warnings comes out
 * before the first level-2 heading, which sets `started_`. `emit` keeps `changelog` and
 * `sourceLines` in step, with one Markdown line number per notation line. `toMarkdownLine` later
 * uses that list to turn a notation line number back into a Markdown one.
 */
#include "markdown/markdown_changelog.h"

#include <cmark.h>

#include <memory>

#include "engine/text_ops.h"

namespace varnholt::markdown {

namespace {

using Node = cmark_node;

// A null literal becomes an empty string, so callers can append the result without a check.
std::string literalOf(Node* node) {
  const char* literal = cmark_node_get_literal(node);
  return literal == nullptr ? std::string() : std::string(literal);
}

// A line break character of the notation inside a text becomes a blank.
void flattenBreaks(std::string& text) {
  // Replacing two or three bytes by one blank shortens the string, and the loop goes on at the
  // byte after the blank; each size check uses the current length.
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '\n' || byte == '\r' || byte == '\v' || byte == '\f' ||
        (byte >= 0x1C && byte <= 0x1E)) {
      text[i] = ' ';
    } else if (byte == 0xC2 && i + 1 < text.size() &&
               static_cast<unsigned char>(text[i + 1]) == 0x85) {
      text.replace(i, 2, " ");  // NEL
    } else if (byte == 0xE2 && i + 2 < text.size() &&
               static_cast<unsigned char>(text[i + 1]) == 0x80 &&
               (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
                static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
      text.replace(i, 3, " ");  // U+2028, U+2029
    }
  }
}

class Converter {
 public:
  ChangelogFromMarkdown take() { return std::move(result_); }

  // `depth` is the list nesting: each list item adds one, and paragraphs and code lines inside it
  // get that many dashes.
  void block(Node* node, std::size_t depth) {
    const int line = cmark_node_get_start_line(node);
    switch (cmark_node_get_type(node)) {
      case CMARK_NODE_DOCUMENT:
      case CMARK_NODE_BLOCK_QUOTE:
        children(node, depth);
        break;
      case CMARK_NODE_HEADING: {
        const int level = cmark_node_get_heading_level(node);
        if (level == 1) {
          inlinesOf(node);  // not shown, but its images and HTML are
          break;
        }
        if (level == 2) {
          // The empty line goes before every section but the first, because `started_` is only set
          // once the first section is reached.
          if (started_) emit("", line);
          started_ = true;
          std::vector<std::string> parts = inlinesOf(node);
          std::string text = joinedParts(parts);
          // "[1.2.0] - 2026-05-01" without a link definition: the brackets go.
          if (text.starts_with('[')) {
            const std::size_t close = text.find(']');
            if (close != std::string::npos)
              text = text.substr(1, close - 1) + text.substr(close + 1);
          }
          emit("==" + text, line);
          break;
        }
        // Level-3 and deeper headings are written with no dashes and so become group rows. Before
        // the first section they are dropped without reading their inlines, so they give no
        // warnings.
        if (started_) emitParts("", inlinesOf(node), line);
        break;
      }
      case CMARK_NODE_PARAGRAPH:
        if (started_) {
          // The argument is built before emitParts runs, so `offsets_` holds this paragraph's
          // offsets when emitParts reads them.
          emitParts(std::string(depth, '-'), inlinesOf(node), line);
        } else {
          inlinesOf(node);
        }
        break;
      case CMARK_NODE_LIST:
        for (Node* item = cmark_node_first_child(node); item != nullptr;
             item = cmark_node_next(item)) {
          // Each item's blocks, whether paragraphs, nested lists or code blocks, are handled one
          // level deeper, so a second paragraph of an item gets the same dashes as the first.
          children(item, depth + 1);
        }
        break;
      case CMARK_NODE_CODE_BLOCK: {
        if (!started_) break;
        const std::string code = literalOf(node);
        const int lines = cmark_node_get_end_line(node) - line + 1;
        int count = 0;
        for (std::size_t at = 0; at < code.size(); at = code.find('\n', at) + 1) {
          ++count;
          if (code.find('\n', at) == std::string::npos) break;
        }
        // A fenced block's code starts on the line after its fence.
        const int first = line + (count < lines ? 1 : 0);
        std::size_t at = 0;
        for (int n = 0; at < code.size(); ++n) {
          std::size_t end = code.find('\n', at);
          if (end == std::string::npos) end = code.size();
          // A trailing LF ends the loop, so it adds no empty line.
          emit(std::string(depth, '-') + code.substr(at, end - at),
               static_cast<std::size_t>(first + n));
          at = end + 1;
        }
        break;
      }
      case CMARK_NODE_HTML_BLOCK:
        leftOut(line, "an HTML block, which the game cannot show");
        break;
      default:
        break;  // a thematic break shows nothing
    }
  }

 private:
  void children(Node* node, std::size_t depth) {
    for (Node* child = cmark_node_first_child(node); child != nullptr;
         child = cmark_node_next(child)) {
      block(child, depth);
    }
  }

  void leftOut(int line, const std::string& what) {
    result_.problems.push_back({static_cast<std::size_t>(line), ProblemKind::MarkdownLeftOut,
                                "the Markdown holds " + what +
                                    ": it is left out of the "
                                    "changelog."});
  }

  // The block's inline text, cut at its hard line breaks; soft breaks are
  // blanks. `lineOffsets_` gets how many source lines each part starts
  // after the block's first.
  std::vector<std::string> inlinesOf(Node* block) {
    std::vector<std::string> parts(1);
    // Reset for each block, so `offsets_` holds one entry per returned part and the first part
    // starts on the block's own line.
    offsets_.assign(1, 0);
    int offset = 0;
    const int first = cmark_node_get_start_line(block);
    std::unique_ptr<cmark_iter, void (*)(cmark_iter*)> iter(cmark_iter_new(block), cmark_iter_free);
    // A counter rather than a flag, so nested images keep the alt text skipped until the outermost
    // one exits; each image still warns.
    int skipping = 0;  // inside an image
    for (cmark_event_type event; (event = cmark_iter_next(iter.get())) != CMARK_EVENT_DONE;) {
      Node* node = cmark_iter_get_node(iter.get());
      const cmark_node_type type = cmark_node_get_type(node);
      if (type == CMARK_NODE_IMAGE) {
        if (event == CMARK_EVENT_ENTER) {
          ++skipping;
          leftOut(first + offset, "an image");
        } else {
          --skipping;
        }
        continue;
      }
      // Only enter events carry text; the exit events of emphasis and links add nothing.
      if (event != CMARK_EVENT_ENTER) continue;
      switch (type) {
        case CMARK_NODE_TEXT:
        case CMARK_NODE_CODE:
          if (skipping == 0) parts.back() += literalOf(node);
          break;
        case CMARK_NODE_SOFTBREAK:
          // Every break, even inside an image, moves the offset on, so later warnings and parts
          // keep their true Markdown line.
          ++offset;
          if (skipping == 0) parts.back() += ' ';
          break;
        case CMARK_NODE_LINEBREAK:
          ++offset;
          if (skipping == 0) {
            parts.emplace_back();
            offsets_.push_back(offset);
          }
          break;
        case CMARK_NODE_HTML_INLINE:
          // Inline HTML only warns and never reaches the text, whatever `skipping` is.
          leftOut(first + offset, "inline HTML (\"" + literalOf(node) + "\")");
          break;
        default:
          break;  // emphasis, strong emphasis and links give their children's text
      }
    }
    return parts;
  }

  static std::string joinedParts(const std::vector<std::string>& parts) {
    std::string text = parts.front();
    // Section headings must stay one line, so here their hard breaks join with a blank instead of
    // starting new lines.
    for (std::size_t i = 1; i < parts.size(); ++i) text += ' ' + parts[i];
    return text;
  }

  // The parts of a block's text, the first after `lead`, each further one on
  // a line of its own indented by two blanks.
  void emitParts(const std::string& lead, const std::vector<std::string>& parts, int line) {
    for (std::size_t i = 0; i < parts.size(); ++i) {
      emit((i == 0 ? lead : "  ") + parts[i], static_cast<std::size_t>(line + offsets_[i]));
    }
  }

  void emit(std::string text, std::size_t line) {
    flattenBreaks(text);
    // A text that starts with "==" is a section line written here and is not warned about; an "=="
    // anywhere else would be read as a section mark.
    if (!text.starts_with("==") && text.find("==") != std::string::npos) {
      result_.problems.push_back(
          {line, ProblemKind::MarkdownLeftOut,
           "the text \"" + text +
               "\" holds \"==\", which marks a section line in the "
               "changelog: it shows as a section. Write it another way, such as \"= =\"."});
    }
    // LF goes only between lines, so the changelog holds one LF fewer than `sourceLines` has
    // entries.
    if (!result_.sourceLines.empty()) result_.changelog += '\n';
    result_.changelog += text;
    result_.sourceLines.push_back(line);
  }

  ChangelogFromMarkdown result_;
  std::vector<int> offsets_;
  bool started_ = false;
};

}  // namespace

ChangelogFromMarkdown changelogFromMarkdown(std::string_view markdown) {
  std::unique_ptr<Node, void (*)(Node*)> document(
      cmark_parse_document(markdown.data(), markdown.size(), CMARK_OPT_DEFAULT), cmark_node_free);
  Converter converter;
  // If cmark returns no document, the result is empty.
  if (document) converter.block(document.get(), 0);
  ChangelogFromMarkdown result = converter.take();
  // A last empty line would vanish in the notation (a final break opens no
  // line); none is written, since an empty line only ever precedes a section.
  return result;
}

void toMarkdownLine(MenuProblem& problem, const std::vector<std::size_t>& sourceLines) {
  if (problem.line > 0 && problem.line <= sourceLines.size()) {
    problem.line = sourceLines[problem.line - 1];
  }
}

bool isMarkdownPath(std::string_view path) {
  // Lowercasing first makes "NOTES.MD" and "a.Markdown" match too.
  const std::string lower = varnholt::lowerAscii(path);
  return lower.ends_with(".md") || lower.ends_with(".markdown");
}

}  // namespace varnholt::markdown
