#include "sources/rate_meter.h"

void RateMeter::frame_at(int64_t ms)
{
    QMutexLocker lock(&m_mutex);
    if (!m_times.empty() && (ms - m_times.back() > kStallMs || ms < m_times.back())) {
        m_times.clear();
    }
    m_times.push_back(ms);
    while (m_times.size() > 2 && ms - m_times[1] >= kWindowMs) {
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
