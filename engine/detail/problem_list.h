// The problems a search finds, gathered as the checks report them: each
// names the chosen engines that have it, engines that share a message share
// one problem, and what is held back goes on to the caller's sink in line
// order.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/menu_check.h"

namespace varnholt::detail {

// Texts of a problem that differ between engines, engines whose text is the
// same gathered under it, in the order first met.
class EngineTexts {
 public:
  void add(std::string text, EngineSet engines) {
    auto same = texts_.begin();
    while (same != texts_.end() && same->first != text) ++same;
    if (same != texts_.end()) {
      same->second = same->second | engines;
    } else {
      texts_.emplace_back(std::move(text), engines);
    }
  }
  bool empty() const { return texts_.empty(); }
  // Every engine that has a text.
  EngineSet engines() const {
    EngineSet all;
    for (const auto& [text, engines] : texts_) all = all | engines;
    return all;
  }
  // "TEXT in ENGINES; TEXT in ENGINES".
  std::string joined() const {
    std::string parts;
    for (const auto& [text, engines] : texts_) {
      if (!parts.empty()) parts += "; ";
      parts += text + " in " + describeEngines(engines);
    }
    return parts;
  }
  std::vector<std::pair<std::string, EngineSet>>& entries() { return texts_; }

 private:
  std::vector<std::pair<std::string, EngineSet>> texts_;
};

// What a problem does beyond its text: whether it stops the game at start,
// and the option that mends it.
struct Effect {
  bool stopsGame = false;
  Mend mend = Mend::None;
};

class ProblemList {
 public:
  ProblemList(EngineSet chosen, const ProblemSink& sink) : chosen_(chosen), sink_(sink) {}

  EngineSet chosen() const { return chosen_; }

  // A problem of the engines `where` (of the chosen ones); one that not all
  // chosen engines have names them first ("on Zandronum and ZDoom: ").
  void add(std::size_t line, ProblemKind kind, std::string message, EngineSet where,
           Effect effect = {});
  void add(std::size_t line, ProblemKind kind, std::string message, Effect effect = {}) {
    add(line, kind, std::move(message), chosen_, effect);
  }
  // A problem of the engines `where` whose message names them itself.
  void addNaming(std::size_t line, ProblemKind kind, std::string message, EngineSet where) {
    held_.push_back({line, kind, std::move(message), where});
  }

  // A problem whose message depends on the engine: `message` gives it for
  // one engine, or no value where that engine has none; engines that share
  // a message share one problem.
  template <typename Message>
  void addPerEngine(std::size_t line, ProblemKind kind, Message message, Effect effect = {}) {
    EngineTexts found;
    for (const EngineProfile& engine : engineProfiles()) {
      if (!chosen_.has(engine.engine)) continue;
      if (std::optional<std::string> text = message(engine)) {
        found.add(std::move(*text), EngineSet(engine.engine));
      }
    }
    for (auto& [text, where] : found.entries()) add(line, kind, std::move(text), where, effect);
  }

  // Hands on the problems held so far, in line order (stable, so a line's
  // keep the order they were found in).
  void flush();

 private:
  // "on Zandronum and ZDoom: ", made once for each set.
  const std::string& onEngines(EngineSet where);

  const EngineSet chosen_;
  const ProblemSink& sink_;
  std::vector<MenuProblem> held_;
  std::vector<std::pair<EngineSet, std::string>> onEngines_;
};

}  // namespace varnholt::detail
