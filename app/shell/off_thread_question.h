// A question that may wait on a device (a hung network mount, a slow disk),
// asked on a thread of its own so that the owner's thread never waits; the
// answer comes back on the owner's thread.
#pragma once

#include "sources/target_gate.h"

#include <QMetaObject>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

// One question runs at a time. One asked meanwhile waits for it, and a later
// one takes its place, so a question that never ends holds back one more at
// most. The thread is not joined: a hung question ends with the process, and
// its answer is dropped once the owner has gone. An answer older than one
// already given is dropped too.
template <typename Answer>
class OffThreadQuestion {
public:
    using Question = std::function<Answer()>;
    using Answered = std::function<void(const Answer&)>;

    // owner holds this object; answered runs on the owner's thread.
    OffThreadQuestion(QObject* owner, Answered answered)
        : m_owner(owner), m_answered(std::move(answered)), m_gate(std::make_shared<TargetGate<OffThreadQuestion>>(this))
    {
    }
    ~OffThreadQuestion() { m_gate->close(); }
    OffThreadQuestion(const OffThreadQuestion&) = delete;
    OffThreadQuestion& operator=(const OffThreadQuestion&) = delete;

    // question runs on its own thread; it must not touch the owner.
    void ask(Question question)
    {
        const uint64_t number = ++m_asked;
        if (m_running) {
            m_next = std::move(question);
            m_next_number = number;
            return;
        }
        start(std::move(question), number);
    }
    // As ask; when no answer came deadline_ms later, answered runs with
    // unanswered, and the question's own answer is dropped when it comes.
    void ask(Question question, int deadline_ms, Answer unanswered)
    {
        ask(std::move(question));
        QTimer::singleShot(deadline_ms, m_owner, [this, number = m_asked, unanswered = std::move(unanswered)] {
            give(unanswered, number);
        });
    }
    bool running() const { return m_running; }

private:
    void start(Question question, uint64_t number)
    {
        m_running = true;
        std::thread([gate = m_gate, question = std::move(question), number] {
            const Answer answer = question();
            gate->call([&answer, number](OffThreadQuestion* self) {
                QMetaObject::invokeMethod(
                    self->m_owner, [self, answer, number] { self->finish(answer, number); }, Qt::QueuedConnection);
            });
        }).detach();
    }
    void finish(const Answer& answer, uint64_t number)
    {
        m_running = false;
        if (m_next) {
            start(std::exchange(m_next, Question()), m_next_number);
        }
        give(answer, number);
    }
    void give(const Answer& answer, uint64_t number)
    {
        if (number <= m_given) {
            return;
        }
        m_given = number;
        m_answered(answer);
    }

    QObject* m_owner;
    Answered m_answered;
    std::shared_ptr<TargetGate<OffThreadQuestion>> m_gate;
    bool m_running = false;
    Question m_next;
    uint64_t m_next_number = 0;
    uint64_t m_asked = 0;  // questions asked so far
    uint64_t m_given = 0;  // the newest question answered
};
