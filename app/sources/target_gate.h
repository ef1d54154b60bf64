// Lets a device's callbacks and worker threads reach the object that owns
// the device until that object closes the gate. The gate is shared: a
// thread that still holds it after the object went finds it closed. close()
// waits only for a call that runs through the gate now, so what runs under
// it must never wait on a device or on the GUI thread.
#pragma once

#include <memory>
#include <mutex>

template <typename T>
class TargetGate {
public:
    explicit TargetGate(T* target) : m_target(target) {}

    // Runs fn(target) while the gate is open; false once it is closed.
    template <typename Fn>
    bool call(Fn&& fn)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_target == nullptr) {
            return false;
        }
        fn(m_target);
        return true;
    }

    void close()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_target = nullptr;
    }

private:
    std::mutex m_mutex;
    T* m_target;
};
