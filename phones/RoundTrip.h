#pragma once

#include <QtGlobal>
#include <array>

// A network button's round trip, from the service's pings and the button's answers: the median
// of the last few, so that one slow answer moves nothing.
class RoundTrip
{
public:
    void add(qint64 ns);
    // The median of the samples kept; -1 before the first.
    qint64 medianNs() const;
    qint64 lastNs() const { return m_count == 0 ? -1 : m_samples[(m_next + size - 1) % size]; }
    // Half the round trip, the way there, up to ButtonLimits::longestDelayNs; 0 before the
    // first sample.
    qint64 delayNs() const;

private:
    static constexpr int size = 8;
    std::array<qint64, size> m_samples = {};
    int m_next = 0;
    int m_count = 0;
};
