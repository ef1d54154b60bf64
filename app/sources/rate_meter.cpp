#include "sources/rate_meter.h"

#include <algorithm>

void RateMeter::frame_at(int64_t ms)
{
    QMutexLocker lock(&m_mutex);
    if (!m_times.empty()) {
        // A pause of several frames' length is a stall (or a slower camera):
        // what came before it says nothing of the rate after it.
        int64_t limit = kStallMs;
        if (m_times.size() >= 2) {
            const int64_t interval = (m_times.back() - m_times.front()) / int64_t(m_times.size() - 1);
            limit = std::min(kStallMs, std::max(kMinPauseMs, 4 * interval));
        }
        if (ms - m_times.back() > limit || ms < m_times.back()) {
            m_times.clear();
        }
    }
    m_times.push_back(ms);
    while (m_times.size() > 2 && ms - m_times[1] >= m_window_ms) {
        m_times.pop_front();
    }
}

bool RateMeter::rate(double* fps) const
{
    QMutexLocker lock(&m_mutex);
    if (m_times.size() < 2) {
        return false;
    }
    const int64_t span = m_times.back() - m_times.front();
    if (span < kMinSpanMs) {
        return false;
    }
    *fps = double(m_times.size() - 1) * 1000.0 / double(span);
    return true;
}

void RateMeter::reset()
{
    QMutexLocker lock(&m_mutex);
    m_times.clear();
}
