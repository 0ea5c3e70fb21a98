#pragma once

#include "Stats.h"

#include <map>
#include <string>

// What a measurement run in a process of its own hands back to the benchmark: one "key value"
// line per figure on its standard output, durations in milliseconds.
using Results = std::map<std::string, double>;

void printResult(const std::string &key, double value);
// Prints key.p50, key.p99, key.max (nanoseconds given, milliseconds printed) and key.count.
void printSummary(const std::string &key, const Summary &summary);

Results parseResults(const std::string &text);

// Ends a measurement that cannot go on: prints why on the standard error and exits with 1.
[[noreturn]] void fail(const std::string &why);
