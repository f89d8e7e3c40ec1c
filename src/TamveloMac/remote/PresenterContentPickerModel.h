#pragma once
// The remote-control sheet's presenter-content card over the window's presenter-content
// coordinator: which source a controller shows (deck notes or the linked speech), the status
// line, and whether the speech choice can be taken. Reading the speech's availability may
// start the coordinator's load of the linked speech. Choosing writes the source and raises the
// coordinator's revision, also for the source already chosen. GUI thread.
#include <QObject>
#include <QPointer>
#include <QString>

namespace tamvelo {

class PresenterContentCoordinator;

class PresenterContentPickerModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString selectedSource READ selectedSource NOTIFY changed)
    Q_PROPERTY(QString headerSymbol READ headerSymbol NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(bool speechDisabled READ speechDisabled NOTIFY changed)
public:
    explicit PresenterContentPickerModel(PresenterContentCoordinator& content, QObject* parent = nullptr);

    QString selectedSource() const;
    QString headerSymbol() const;
    QString statusText() const;
    bool speechDisabled() const;

    // "deck" or "speech".
    Q_INVOKABLE void choose(const QString& source);

signals:
    void changed();

private:
    // The reason the linked speech cannot be used; none when it can.
    std::optional<QString> speechUnavailableReason() const;

    QPointer<PresenterContentCoordinator> m_content;
};

}  // namespace tamvelo
