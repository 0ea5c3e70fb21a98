#pragma once

// Runs every measurement, each in a process of its own, and prints the table of goals,
// figures and verdicts. Returns 0 when every goal holds, 1 otherwise.
int runBenchmark();
