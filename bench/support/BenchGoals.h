#pragma once
// Goals of the benchmarks: each program notes what it measured against its goal, and after the run prints
// one line per goal, "goal: <what>: <value> <unit> (goal <= <limit>): met|missed", which `./suite bench`
// gathers from every benchmark.

#include <string>

namespace bench {

// Notes a measured value that meets its goal while at or under limit; a later note of the same goal
// replaces it (Google Benchmark runs a case several times on its way to the final run).
void NoteGoal(const std::string& what, double value, double limit, const std::string& unit);

// Prints the goal lines of the notes so far (for mains that run the benchmarks with their own reporter).
void PrintGoals();

// The main of a benchmark program: runs the benchmarks, then prints the goal lines.
int RunWithGoals(int argc, char** argv);

}  // namespace bench
