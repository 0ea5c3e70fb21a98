#pragma once

#include <string>
#include <vector>

// One goal of the benchmark's table: what was measured, the goal, the figure and the verdict.
struct Row
{
    std::string measure;
    std::string goal;
    std::string measured;
    enum Result { Pass, Fail, Info } result = Info; // Info: a figure without a goal
};

// Pass when `met`, else Fail.
Row::Result verdict(bool met);

// Prints the rows as a Markdown table with aligned columns, the verdict last.
void printTable(const std::vector<Row> &rows);

// "0.123 ms": a duration in milliseconds with a precision that suits its size.
std::string formatMs(double ms);
