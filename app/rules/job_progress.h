// The steps of a rule exchange job as its progress bar shows them: a step
// is passed on only when the whole percent it reaches changes, so that a job
// of thousands of rows queues about a hundred updates for the GUI thread,
// not one per row. The last step always passes.
#pragma once

#include <QtGlobal>

class JobProgress {
public:
    explicit JobProgress(qint64 total) : m_total(total) {}

    // True when step is to be reported.
    bool passes(qint64 step)
    {
        const int percent = m_total > 0 ? static_cast<int>(qBound<qint64>(0, step, m_total) * 100 / m_total) : 100;
        if (percent == m_shown) {
            return false;
        }
        m_shown = percent;
        return true;
    }

private:
    qint64 m_total;
    int m_shown = -1;
};
