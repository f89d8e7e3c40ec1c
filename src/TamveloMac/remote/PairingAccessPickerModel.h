#pragma once
// Who may pair a controller over Bluetooth, as the pairing sheet's picker shows and sets it:
// the level ("onlyMe", "myFriends", "specificUsers") and, for the last, the hand-picked people
// among the user's contacts. Both are the peripheral service's settings, written through at
// once (the service keeps them); this model keeps no copy. GUI thread.
#include "TamveloData/UserContactDTO.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

namespace tamvelo {

class BluetoothPeripheralService;
class SharingService;

class PairingAccessPickerModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* bluetooth READ bluetoothObject WRITE setBluetooth NOTIFY changed)
    Q_PROPERTY(QObject* sharing READ sharingObject WRITE setSharing NOTIFY changed)
    Q_PROPERTY(QString accessLevel READ accessLevel NOTIFY changed)
    Q_PROPERTY(QVariantList levels READ levels CONSTANT)
    Q_PROPERTY(int allowedCount READ allowedCount NOTIFY changed)
    Q_PROPERTY(QVariantList people READ people NOTIFY changed)
public:
    struct Person {
        QUuid userId;
        std::optional<QString> displayName;
        std::optional<QString> email;
        bool operator==(const Person&) const = default;
    };

    explicit PairingAccessPickerModel(QObject* parent = nullptr);

    // The contacts as people to pick, in order; a person listed twice keeps the first entry.
    static QList<Person> pairablePeople(const QList<UserContactDTO>& contacts);
    // The first characters of the first two words of the name; "?" without a name.
    static QString initials(const std::optional<QString>& displayName);

    QObject* bluetoothObject() const;
    void setBluetooth(QObject* bluetooth);
    QObject* sharingObject() const;
    void setSharing(QObject* sharing);
    QString accessLevel() const;
    // Each level: value, titleKey, symbol; in the order the menu lists them.
    static QVariantList levels();
    int allowedCount() const;
    // Each person: userId, name, emailLine, initials, allowed.
    QVariantList people() const;

    // Assigns the level, also when it is already the current one.
    Q_INVOKABLE void chooseLevel(const QString& level);
    Q_INVOKABLE void setAllowed(const QString& userId, bool allowed);

signals:
    void changed();

private:
    QPointer<BluetoothPeripheralService> m_bluetooth;
    QPointer<SharingService> m_sharing;
};

}  // namespace tamvelo
