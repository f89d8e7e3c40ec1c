#pragma once
// The first-run introduction's steps: welcome, permissions, connect, ready, passed in order
// with no way back. Continue moves one step on and, on the last, finishes; Skip finishes from
// any step but the last. Finishing is announced once; the view stores it. GUI thread.
#include <QObject>
#include <QString>

namespace tamvelo {

class OnboardingFlow : public QObject {
    Q_OBJECT
    Q_PROPERTY(int step READ step NOTIFY stepChanged)
    Q_PROPERTY(int stepCount READ stepCount CONSTANT)
    Q_PROPERTY(QString stepName READ stepName NOTIFY stepChanged)
    Q_PROPERTY(QString titleKey READ titleKey NOTIFY stepChanged)
    Q_PROPERTY(QString subtitleKey READ subtitleKey NOTIFY stepChanged)
    Q_PROPERTY(QString primaryButtonKey READ primaryButtonKey NOTIFY stepChanged)
    Q_PROPERTY(bool showsSkip READ showsSkip NOTIFY stepChanged)
    Q_PROPERTY(bool isFinished READ isFinished NOTIFY finished)

public:
    enum Step { welcome = 0, permissions = 1, connect = 2, ready = 3 };
    Q_ENUM(Step)

    explicit OnboardingFlow(QObject* parent = nullptr);

    int step() const { return m_step; }
    static int stepCount() { return 4; }
    QString stepName() const;
    QString titleKey() const;
    QString subtitleKey() const;
    QString primaryButtonKey() const;
    bool showsSkip() const { return m_step != ready; }
    bool isFinished() const { return m_finished; }

    Q_INVOKABLE void advance();
    Q_INVOKABLE void skip();

signals:
    void stepChanged();
    void finished();

private:
    void finish();

    int m_step = welcome;
    bool m_finished = false;
};

}  // namespace tamvelo
