#pragma once

#include <QtGlobal>
#include <vector>

// Median, 99th percentile and largest of a set of samples, by nearest rank: each is one of
// the samples, and with fewer than a hundred samples the 99th percentile is the largest.
struct Summary
{
    qint64 p50 = 0;
    qint64 p99 = 0;
    qint64 max = 0;
    int count = 0;
};

Summary summarize(std::vector<qint64> samples);

qint64 median(std::vector<qint64> samples);
