// Both conversions on changelogs of growing size, beside a memcpy of the same
// number of output bytes: the ratio of the two says how near the engine runs
// to the cost of merely writing its result.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/sample_changelog.h"
#include "engine/changelog_to_menu.h"
#include "engine/game_view.h"
#include "engine/menu_check.h"
#include "engine/menu_to_changelog.h"
#include "engine/text_model.h"

namespace varnholt::bench {
namespace {

void memcpyOf(benchmark::State& state, std::size_t bytes) {
  const std::string source(bytes, 'x');
  std::string target(bytes, '\0');
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), bytes);
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_ChangelogToMenu(benchmark::State& state) {
  const std::string changelog = sampleChangelog(static_cast<std::size_t>(state.range(0)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string menu = changelogToMenu({}, splitContentLines(changelog));
    bytes = menu.size();
    benchmark::DoNotOptimize(menu.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.SetComplexityN(state.range(0));
}

void BM_MemcpyOfMenuOutput(benchmark::State& state) {
  const auto lines = static_cast<std::size_t>(state.range(0));
  memcpyOf(state, changelogToMenu({}, splitContentLines(sampleChangelog(lines))).size());
}

void BM_StreamChangelogToMenu(benchmark::State& state) {
  const std::string changelog = sampleChangelog(static_cast<std::size_t>(state.range(0)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    streamChangelogToMenu({}, splitContentLines(changelog), [&](std::string_view piece) {
      bytes += piece.size();
      benchmark::DoNotOptimize(piece.data());
    });
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_MenuToChangelog(benchmark::State& state) {
  const std::string valueLists = sampleValueLists(static_cast<std::size_t>(state.range(0)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string changelog = menuToChangelog({}, splitContentLines(valueLists));
    bytes = changelog.size();
    benchmark::DoNotOptimize(changelog.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.SetComplexityN(state.range(0));
}

void BM_MemcpyOfChangelogOutput(benchmark::State& state) {
  const auto lines = static_cast<std::size_t>(state.range(0));
  memcpyOf(state, menuToChangelog({}, splitContentLines(sampleValueLists(lines))).size());
}

void BM_StreamMenuToChangelog(benchmark::State& state) {
  const std::string valueLists = sampleValueLists(static_cast<std::size_t>(state.range(0)));
  const auto lines = splitContentLines(valueLists);
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    streamMenuToChangelog({}, lines, [&](std::string_view piece) {
      bytes += piece.size();
      benchmark::DoNotOptimize(piece.data());
    });
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// The check the desktop program runs as the user types, on a clean
// changelog (argument 0) and on one whose every section name holds a blank
// (argument 1), so that every section is warned about.
void BM_FindMenuProblems(benchmark::State& state) {
  std::string changelog = sampleChangelog(static_cast<std::size_t>(state.range(0)));
  if (state.range(1) == 1) {
    std::string warned;
    for (std::string_view line : splitContentLines(changelog)) {
      warned += line.starts_with("==") ? "==New " + std::string(line.substr(2)) : std::string(line);
      warned += '\n';
    }
    changelog = std::move(warned);
  }
  // Every engine of the family: the classic engines' fonts lack the
  // sample's accented letters, so their warnings are left out by keeping to
  // ASCII, unless the run measures them (range 2).
  ConversionSettings settings;
  if (state.range(2) != 0) {
    settings.engines = EngineSet::all();
    if (state.range(2) == 1) {
      for (char& c : changelog) {
        if ((static_cast<unsigned char>(c) & 0x80) != 0) c = 'e';
      }
    }
  }
  const auto lines = splitContentLines(changelog);
  std::size_t problems = 0;
  for (auto _ : state) {
    problems = findMenuProblems(settings, lines).size();
    benchmark::DoNotOptimize(problems);
  }
  state.counters["problems"] = static_cast<double>(problems);
}

// What the form works out beside its window after an edit rests: the
// problems and the game preview's rows.
void BM_FormRefreshAfterAnEdit(benchmark::State& state) {
  const std::string changelog = sampleChangelog(static_cast<std::size_t>(state.range(0)));
  const auto lines = splitContentLines(changelog);
  const ConversionSettings settings;
  for (auto _ : state) {
    const auto problems = findMenuProblems(settings, lines);
    const auto rows = gameMenu(settings, lines, Engine::GZDoom, problems);
    benchmark::DoNotOptimize(problems.data());
    benchmark::DoNotOptimize(rows.data());
  }
}

void BM_FindChangelogProblems(benchmark::State& state) {
  const std::string valueLists = sampleValueLists(static_cast<std::size_t>(state.range(0)));
  const auto lines = splitContentLines(valueLists);
  for (auto _ : state) {
    const auto problems = findChangelogProblems({}, lines);
    benchmark::DoNotOptimize(problems.data());
  }
}

void BM_SplitContentLines(benchmark::State& state) {
  const std::string changelog = sampleChangelog(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    const auto lines = splitContentLines(changelog);
    benchmark::DoNotOptimize(lines.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * changelog.size()));
}

constexpr int64_t kMillion = 1'000'000;

BENCHMARK(BM_ChangelogToMenu)
    ->RangeMultiplier(10)
    ->Range(1'000, kMillion)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_MemcpyOfMenuOutput)->Arg(kMillion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamChangelogToMenu)->Arg(kMillion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MenuToChangelog)
    ->RangeMultiplier(10)
    ->Range(1'000, kMillion)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_MemcpyOfChangelogOutput)->Arg(kMillion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamMenuToChangelog)->Arg(kMillion)->Unit(benchmark::kMillisecond);
// {lines, every section name warned, engines: 0 GZDoom, 1 all on ASCII text,
// 2 all on the sample as it is}
BENCHMARK(BM_FindMenuProblems)
    ->Args({kMillion, 0, 0})
    ->Args({kMillion, 1, 0})
    ->Args({kMillion, 0, 1})
    ->Args({kMillion, 1, 1})
    ->Args({kMillion, 0, 2})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindChangelogProblems)->Arg(kMillion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormRefreshAfterAnEdit)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitContentLines)->Arg(kMillion)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varnholt::bench

BENCHMARK_MAIN();
