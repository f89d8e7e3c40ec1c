#include "Platform/UserDefaults.h"

#include <QSettings>
#include <QStandardPaths>
#include <vector>

namespace tamvelo {
namespace {

std::mutex& standardMutex() {
    static std::mutex m;
    return m;
}
std::unique_ptr<UserDefaults>& standardInstance() {
    static std::unique_ptr<UserDefaults> instance;
    return instance;
}

QString defaultFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Tamvelo/Tamvelo.conf");
}

}  // namespace

UserDefaults::UserDefaults(const QString& filePath, QObject* parent)
    : QObject(parent), m_settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat)) {}

UserDefaults::~UserDefaults() = default;

UserDefaults& UserDefaults::standard() {
    std::lock_guard lock(standardMutex());
    auto& instance = standardInstance();
    if (!instance) instance = std::make_unique<UserDefaults>(defaultFile());
    return *instance;
}

void UserDefaults::setStandardFile(const QString& filePath) {
    std::lock_guard lock(standardMutex());
    // Earlier instances stay alive: callers may still hold a reference to them.
    static std::vector<std::unique_ptr<UserDefaults>> retired;
    if (standardInstance()) retired.push_back(std::move(standardInstance()));
    standardInstance() = std::make_unique<UserDefaults>(filePath);
}

bool UserDefaults::contains(const QString& key) const {
    std::lock_guard lock(m_mutex);
    return m_settings->contains(key);
}

QVariant UserDefaults::value(const QString& key) const {
    std::lock_guard lock(m_mutex);
    return m_settings->value(key);
}

bool UserDefaults::boolValue(const QString& key, bool fallback) const {
    const QVariant v = value(key);
    if (!v.isValid()) return fallback;
    // Ini files keep every scalar as text; "true", "1" and numbers other than 0 are true.
    const QString text = v.toString().trimmed().toLower();
    if (text == u"true" || text == u"yes") return true;
    if (text == u"false" || text == u"no" || text.isEmpty()) return false;
    bool ok = false;
    const double number = text.toDouble(&ok);
    return ok ? number != 0 : fallback;
}

qint64 UserDefaults::intValue(const QString& key, qint64 fallback) const {
    bool ok = false;
    const qint64 v = value(key).toLongLong(&ok);
    return ok ? v : fallback;
}

double UserDefaults::doubleValue(const QString& key, double fallback) const {
    bool ok = false;
    const double v = value(key).toDouble(&ok);
    return ok ? v : fallback;
}

std::optional<QString> UserDefaults::stringValue(const QString& key) const {
    const QVariant v = value(key);
    if (!v.isValid()) return std::nullopt;
    return v.toString();
}

QStringList UserDefaults::stringList(const QString& key) const {
    const QVariant v = value(key);
    if (!v.isValid()) return {};
    return v.toStringList();
}

void UserDefaults::set(const QString& key, const QVariant& value) {
    {
        std::lock_guard lock(m_mutex);
        m_settings->setValue(key, value);
        m_settings->sync();
    }
    emit changed(key);
}

void UserDefaults::remove(const QString& key) {
    {
        std::lock_guard lock(m_mutex);
        m_settings->remove(key);
        m_settings->sync();
    }
    emit changed(key);
}

QString UserDefaults::filePath() const {
    std::lock_guard lock(m_mutex);
    return m_settings->fileName();
}

}  // namespace tamvelo
