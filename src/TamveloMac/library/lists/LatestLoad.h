#pragma once
// Which answer of a load may still be published: only the newest load's, and only while its
// owner (the object holding the LatestLoad) exists and has not dropped its running loads.
// A load takes a ticket before it awaits and asks `isCurrent()` after every await, before it
// touches its owner. GUI thread only, like the owners.
#include <QtGlobal>
#include <memory>

namespace tamvelo {

class LatestLoad {
public:
    class Ticket {
    public:
        Ticket() = default;  // never current
        bool isCurrent() const {
            const std::shared_ptr<const quint64> newest = m_newest.lock();
            return newest && *newest == m_number;
        }

    private:
        friend class LatestLoad;
        Ticket(std::weak_ptr<const quint64> newest, quint64 number) : m_newest(std::move(newest)), m_number(number) {}
        std::weak_ptr<const quint64> m_newest;
        quint64 m_number = 0;
    };

    // A new load: every ticket handed out before stops being current.
    Ticket start() { return Ticket(m_newest, ++*m_newest); }
    // A ticket sharing the newest load's fate, for work that follows it without replacing it.
    Ticket join() const { return Ticket(m_newest, *m_newest); }
    // The running loads are dropped (a reset): no ticket handed out so far is current.
    void dropRunning() { ++*m_newest; }

private:
    std::shared_ptr<quint64> m_newest = std::make_shared<quint64>(0);
};

}  // namespace tamvelo
