#include "TamveloMac/remote/PairingAccessPickerModel.h"

#include "Platform/JSONFields.h"
#include "TamveloBluetooth/BluetoothPeripheralService.h"
#include "TamveloCore/L10n.h"
#include "TamveloCore/PairingAccessLevel.h"
#include "TamveloData/SharingService.h"

#include <QSet>

namespace tamvelo {

PairingAccessPickerModel::PairingAccessPickerModel(QObject* parent) : QObject(parent) {}

QList<PairingAccessPickerModel::Person> PairingAccessPickerModel::pairablePeople(const QList<UserContactDTO>& contacts) {
    QList<Person> people;
    QSet<QUuid> seen;
    for (const UserContactDTO& contact : contacts) {
        if (seen.contains(contact.contactUserId)) continue;
        seen.insert(contact.contactUserId);
        people.append({contact.contactUserId, contact.displayName, contact.email});
    }
    return people;
}

QString PairingAccessPickerModel::initials(const std::optional<QString>& displayName) {
    if (!displayName) return QStringLiteral("?");
    const QStringList words = displayName->split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString out;
    for (qsizetype i = 0; i < qMin<qsizetype>(2, words.size()); ++i) out += words[i].left(1);
    return out;
}

QObject* PairingAccessPickerModel::bluetoothObject() const { return m_bluetooth.data(); }

void PairingAccessPickerModel::setBluetooth(QObject* bluetooth) {
    if (m_bluetooth) disconnect(m_bluetooth, nullptr, this, nullptr);
    m_bluetooth = qobject_cast<BluetoothPeripheralService*>(bluetooth);
    if (m_bluetooth)
        connect(m_bluetooth, &BluetoothPeripheralService::pairingAccessLevelChanged, this, &PairingAccessPickerModel::changed);
    emit changed();
}

QObject* PairingAccessPickerModel::sharingObject() const { return m_sharing.data(); }

void PairingAccessPickerModel::setSharing(QObject* sharing) {
    if (m_sharing) disconnect(m_sharing, nullptr, this, nullptr);
    m_sharing = qobject_cast<SharingService*>(sharing);
    if (m_sharing) connect(m_sharing, &SharingService::explicitContactsChanged, this, &PairingAccessPickerModel::changed);
    emit changed();
}

QString PairingAccessPickerModel::accessLevel() const {
    return json::rawValue(m_bluetooth ? m_bluetooth->pairingAccessLevel() : PairingAccessLevel::onlyMe);
}

QVariantList PairingAccessPickerModel::levels() {
    auto level = [](const char* value, const char* key, const char* symbol) {
        return QVariantMap{{QStringLiteral("value"), QString::fromLatin1(value)},
                           {QStringLiteral("titleKey"), QString::fromLatin1(key)},
                           {QStringLiteral("symbol"), QString::fromLatin1(symbol)}};
    };
    return {level("onlyMe", "pairing.access.onlyMe", "person.fill"),
            level("myFriends", "pairing.access.myFriends", "person.2.fill"),
            level("specificUsers", "pairing.access.specific", "person.crop.circle.badge.checkmark")};
}

int PairingAccessPickerModel::allowedCount() const { return m_bluetooth ? int(m_bluetooth->allowedSpecificUserIds().size()) : 0; }

QVariantList PairingAccessPickerModel::people() const {
    QVariantList out;
    if (!m_sharing) return out;
    const QSet<QUuid> allowed = m_bluetooth ? m_bluetooth->allowedSpecificUserIds() : QSet<QUuid>();
    for (const Person& person : pairablePeople(m_sharing->explicitContacts())) {
        QString name;
        if (person.displayName) name = *person.displayName;
        else if (person.email) name = *person.email;
        else name = L10n::localized(QStringLiteral("common.unknown"));
        out.append(QVariantMap{{QStringLiteral("userId"), person.userId.toString(QUuid::WithoutBraces)},
                               {QStringLiteral("name"), name},
                               {QStringLiteral("emailLine"), person.displayName && person.email ? *person.email : QString()},
                               {QStringLiteral("initials"), initials(person.displayName)},
                               {QStringLiteral("allowed"), allowed.contains(person.userId)}});
    }
    return out;
}

void PairingAccessPickerModel::chooseLevel(const QString& level) {
    const auto parsed = json::fromRawValue<PairingAccessLevel>(level);
    if (!parsed || !m_bluetooth) return;
    m_bluetooth->setPairingAccessLevel(*parsed);
    emit changed();
}

void PairingAccessPickerModel::setAllowed(const QString& userId, bool allowed) {
    const QUuid id = QUuid::fromString(userId);
    if (id.isNull() || !m_bluetooth) return;
    QSet<QUuid> ids = m_bluetooth->allowedSpecificUserIds();
    if (allowed) ids.insert(id);
    else ids.remove(id);
    m_bluetooth->setAllowedSpecificUserIds(ids);
    emit changed();
}

}  // namespace tamvelo
