// The human-like player of the level tools: one whole play of a level, from
// making the scene to the game's verdict. play-levels prints its table from
// 48 levels x 3 players x 100 runs of this, spread over worker processes, and
// should do so in well under a minute; `table_cpu_s` is what the whole table
// costs one core at this speed (the backdrops stand in as play-levels has them).
//
//   BM_HumanRun/L   run after run of level L by an average player (250 +- 80 ms).
#include <benchmark/benchmark.h>

#include "tests/support/Harness.h"
#include "tools/levels/players/HumanPlayer.h"

namespace {

constexpr double kTableRuns = 48 * 3 * 100;

void BM_HumanRun(benchmark::State& state) {
    test::Harness harness;
    levels::useStandInPictures(harness);
    levels::HumanPlayer player(harness, levels::Skill{250, 80, -1});
    const int level = static_cast<int>(state.range(0));
    int run = 0, won = 0;
    for (auto _ : state) won += player.play(level, run++).stars > 0;
    state.counters["won"] = benchmark::Counter(won, benchmark::Counter::kAvgIterations);
    state.counters["table_cpu_s"] =
        benchmark::Counter(1 / kTableRuns, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HumanRun)->Arg(1)->Arg(24)->Arg(48)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
