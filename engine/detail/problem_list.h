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

class ProblemList {
 public:
  ProblemList(EngineSet chosen, const ProblemSink& sink) : chosen_(chosen), sink_(sink) {}

  EngineSet chosen() const { return chosen_; }

  // A problem of the engines `where` (of the chosen ones); one that not all
  // chosen engines have names them first ("on Zandronum and ZDoom: ").
  void add(std::size_t line, ProblemKind kind, std::string message, EngineSet where);
  void add(std::size_t line, ProblemKind kind, std::string message) {
    add(line, kind, std::move(message), chosen_);
  }
  // A problem of the engines `where` whose message names them itself.
  void addNaming(std::size_t line, ProblemKind kind, std::string message, EngineSet where) {
    held_.push_back({line, kind, std::move(message), where});
  }

  // A problem whose message depends on the engine: `message` gives it for
  // one engine, or no value where that engine has none; engines that share
  // a message share one problem.
  template <typename Message>
  void addPerEngine(std::size_t line, ProblemKind kind, Message message) {
    std::vector<std::pair<std::string, EngineSet>> found;
    for (const EngineProfile& engine : engineProfiles()) {
      if (!chosen_.has(engine.engine)) continue;
      std::optional<std::string> text = message(engine);
      if (!text) continue;
      auto same = found.begin();
      while (same != found.end() && same->first != *text) ++same;
      if (same != found.end()) {
        same->second.add(engine.engine);
      } else {
        found.emplace_back(std::move(*text), EngineSet(engine.engine));
      }
    }
    for (auto& [text, where] : found) add(line, kind, std::move(text), where);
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
