/*
 * Figures leave a measurement as "key value" lines on standard output, each flushed at once, and
 * parseResults reads such text back into a map.
 */
#include "Results.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

void printResult(const std::string &key, double value)
{
    std::printf("%s %.6f\n", key.c_str(), value);
    std::fflush(stdout);
}

void printSummary(const std::string &key, const Summary &summary)
{
    printResult(key + ".p50", double(summary.p50) / 1e6);
    printResult(key + ".p99", double(summary.p99) / 1e6);
    printResult(key + ".max", double(summary.max) / 1e6);
    // Only the count is printed unscaled; the durations are divided by 1e6, so 2 500 000 ns prints
    // as 2.500000.
    printResult(key + ".count", summary.count);
}

Results parseResults(const std::string &text)
{
    Results results;
    std::istringstream lines(text);
    std::string key;
    double value;
    // Reading stops at the first pair that fails to parse; a repeated key keeps its last value.
    while (lines >> key >> value)
        results[key] = value;
    return results;
}

void fail(const std::string &why)
{
    std::fprintf(stderr, "quorvex-bench: %s\n", why.c_str());
    std::exit(1);
}
