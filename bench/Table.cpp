/*
 * Lays the rows out as a Markdown table: a header, a dash rule, then one line per row. Each cell
 * is padded to its column's widest entry, counted in characters rather than bytes, so that
 * multi-byte UTF-8 labels line up. formatMs gives milliseconds fewer decimals as they grow.
 */
#include "Table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Characters as they take up a column: UTF-8 continuation bytes take none.
size_t columns(const std::string &text)
{
    return size_t(std::count_if(text.begin(), text.end(), [](char c) {
        // Bytes of the form 10xxxxxx continue a character, so a two-byte character counts as one
        // column.
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

std::string padded(const std::string &text, size_t width)
{
    // min keeps the subtraction from wrapping when the text is wider than the width asked for.
    return text + std::string(width - std::min(width, columns(text)), ' ');
}

} // namespace

void printTable(const std::vector<Row> &rows)
{
    std::vector<std::vector<std::string>> lines = {{"Measure", "Goal", "Measured", "Result"}};
    for (const Row &row : rows)
        lines.push_back({row.measure, row.goal, row.measured,
                         row.result == Row::Pass   ? "pass"
                         : row.result == Row::Fail ? "FAIL"
                                                   : "-"});
    std::vector<size_t> widths(4, 0);
    for (const auto &line : lines) {
        for (size_t i = 0; i < line.size(); ++i)
            widths[i] = std::max(widths[i], columns(line[i]));
    }
    auto print = [&](const std::vector<std::string> &line) {
        std::printf("|");
        for (size_t i = 0; i < line.size(); ++i)
            std::printf(" %s |", padded(line[i], widths[i]).c_str());
        std::printf("\n");
    };
    print(lines.front());
    std::string rule = "|";
    // Each cell has a space on either side, so the rule takes width + 2 dashes per column.
    for (size_t width : widths)
        rule += std::string(width + 2, '-') + "|";
    std::printf("%s\n", rule.c_str());
    for (size_t i = 1; i < lines.size(); ++i)
        print(lines[i]);
}

Row::Result verdict(bool met)
{
    return met ? Row::Pass : Row::Fail;
}

std::string formatMs(double ms)
{
    char text[32];
    const double size = std::abs(ms);
    // The magnitude picks the format, so negatives format like positives. For example, 0.1234
    // gives "0.123 ms", 42.56 gives "42.6 ms" and 123.4 gives "123 ms".
    std::snprintf(text, sizeof text,
                  size < 10    ? "%.3f ms"
                  : size < 100 ? "%.1f ms"
                               : "%.0f ms",
                  ms);
    return text;
}
