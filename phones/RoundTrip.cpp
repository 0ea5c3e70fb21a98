/*
 * Keeps the last eight samples in a ring buffer; the median and the one-way delay are computed
 * from it on each call.
 */
#include "RoundTrip.h"

#include "ButtonLimits.h"

#include <algorithm>

void RoundTrip::add(qint64 ns)
{
    m_samples[size_t(m_next)] = ns;
    m_next = (m_next + 1) % size;
    m_count = std::min(m_count + 1, size);
}

qint64 RoundTrip::medianNs() const
{
    if (m_count == 0)
        return -1;
    std::array<qint64, size> samples = m_samples;
    const auto middle = samples.begin() + m_count / 2;
    // nth_element sorts a copy over the filled part only; an even count takes the upper middle, so
    // four samples give the third smallest.
    std::nth_element(samples.begin(), middle, samples.begin() + m_count);
    return *middle;
}

qint64 RoundTrip::delayNs() const
{
    return m_count == 0 ? 0 : std::min(medianNs() / 2, ButtonLimits::longestDelayNs);
}
