#include "BenchGoals.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace bench {
namespace {

struct Measured {
    double value = 0;
    double limit = 0;
    std::string unit;
};

std::map<std::string, Measured>& Goals() {
    static std::map<std::string, Measured> goals;
    return goals;
}

}  // namespace

void NoteGoal(const std::string& what, double value, double limit, const std::string& unit) {
    Goals()[what] = {value, limit, unit};
}

void PrintGoals() {
    for (const auto& [what, measured] : Goals()) {
        std::printf("goal: %s: %.3g %s (goal <= %.3g): %s\n", what.c_str(), measured.value, measured.unit.c_str(),
                    measured.limit, measured.value <= measured.limit ? "met" : "missed");
    }
    std::fflush(stdout);
}

int RunWithGoals(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintGoals();
    return 0;
}

}  // namespace bench
