#pragma once
// SIGTERM, which a desktop session sends each program as it ends, turned into a Qt signal on
// the thread that made this object, so the program quits there as its own Quit command does
// instead of dying where it stands. The handler itself only writes a byte to a pipe (all a
// signal handler may safely do); a notifier on the pipe's other end reads it. One at a time;
// while it lives SIGTERM no longer ends the process by itself.
#include <QObject>

class QSocketNotifier;

namespace tamvelo {

class TerminationSignal final : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignal(QObject* parent = nullptr);
    // Gives SIGTERM back its default action.
    ~TerminationSignal() override;

    // Whether the handler is in place (a pipe could be made and the handler set).
    bool isWatching() const { return m_notifier != nullptr; }

signals:
    void received();

private:
    void drain();

    QSocketNotifier* m_notifier = nullptr;
};

}  // namespace tamvelo
