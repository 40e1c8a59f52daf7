/*
 * Holds the problems found, prefixing those of only some chosen engines with a phrase made once
 * per set, then hands them to the sink sorted by line and empties the list.
 */
#include "engine/detail/problem_list.h"

#include <algorithm>

namespace varnholt::detail {

void ProblemList::add(std::size_t line, ProblemKind kind, std::string message, EngineSet where,
                      Effect effect) {
  // An empty set means no engine has the problem, so it is dropped.
  if (where.empty()) return;
  if (!(where == chosen_)) message.insert(0, onEngines(where));
  held_.push_back({line, kind, std::move(message), where, effect.stopsGame, effect.mend});
}

const std::string& ProblemList::onEngines(EngineSet where) {
  for (const auto& [set, text] : onEngines_) {
    if (set == where) return text;
  }
  onEngines_.emplace_back(where, "on " + describeEngines(where) + ": ");
  return onEngines_.back().second;
}

void ProblemList::flush() {
  if (held_.empty()) return;
  const auto byLine = [](const MenuProblem& a, const MenuProblem& b) { return a.line < b.line; };
  // An already ordered list skips the sort.
  if (!std::is_sorted(held_.begin(), held_.end(), byLine)) {
    std::stable_sort(held_.begin(), held_.end(), byLine);
  }
  for (MenuProblem& problem : held_) sink_(std::move(problem));
  held_.clear();
}

}  // namespace varnholt::detail
