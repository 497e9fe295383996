#pragma once
// What each benchmark program prints at its end: its figures, mostly as ratios to a
// baseline measured in the same run, one "goal" line each next to the goal it has
// (bench/summary.sh collects these lines from every program). With
// --benchmark_repetitions=N the fastest of the N runs of each benchmark counts: on a
// shared machine it is the one least disturbed by everything else.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

class TGoalReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      const std::string name = run.run_name.function_name;
      auto found = Fastest.find(name);
      if (found == Fastest.end() || Seconds(run) < Seconds(found->second))
        Fastest.insert_or_assign(name, run);
    }
  }

  bool Ran(const std::string& name) const { return Fastest.count(name) != 0; }
  // Processor seconds per iteration of the fastest run (0 when the benchmark did not run).
  double Time(const std::string& name) const {
    auto found = Fastest.find(name);
    return found == Fastest.end() ? 0 : Seconds(found->second);
  }
  // A counter of the fastest run (0 when missing).
  double Counter(const std::string& name, const std::string& counter) const {
    auto found = Fastest.find(name);
    if (found == Fastest.end()) return 0;
    auto value = found->second.counters.find(counter);
    return value == found->second.counters.end() ? 0 : static_cast<double>(value->second);
  }
  // Time(name) / Time(base), 0 when either did not run.
  double Ratio(const std::string& name, const std::string& base) const {
    const double t = Time(name), b = Time(base);
    return t > 0 && b > 0 ? t / b : 0;
  }

 private:
  static double Seconds(const Run& run) {
    return run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
  }
  std::map<std::string, Run> Fastest;
};

enum class TGoal { AtMost, AtLeast, None };

// One line: "goal  <what>  <value><unit>  at most|at least <goal><unit>  ok|MISSED".
// Nothing is printed for a figure that was not measured (value 0).
inline void PrintGoal(const std::string& what, double value, const char* unit, TGoal kind, double goal = 0) {
  if (!(value > 0)) return;
  if (kind == TGoal::None) {
    std::printf("goal  %-36s %9.2f%-5s (no goal)\n", what.c_str(), value, unit);
    return;
  }
  const bool met = kind == TGoal::AtMost ? value <= goal : value >= goal;
  std::printf("goal  %-36s %9.2f%-5s %s %g%s  %s\n", what.c_str(), value, unit,
              kind == TGoal::AtMost ? "at most " : "at least", goal, unit, met ? "ok" : "MISSED");
}

// Runs the benchmarks named on the command line, then prints the goal lines.
inline int RunWithGoals(int& argc, char** argv, const std::function<void(const TGoalReporter&)>& goals) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TGoalReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  goals(reporter);
  std::fflush(stdout);
  benchmark::Shutdown();
  return 0;
}
