#pragma once
// The user's preferences: typed values by key, kept in an XDG config file through QSettings.
// Safe to use from any thread; `changed` is emitted on the thread that made the change.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <mutex>
#include <optional>

class QSettings;

namespace tamvelo {

class UserDefaults : public QObject {
    Q_OBJECT
public:
    explicit UserDefaults(const QString& filePath, QObject* parent = nullptr);
    ~UserDefaults() override;

    // The process-wide preferences: "Tamvelo/Tamvelo.conf" under the XDG config folder.
    static UserDefaults& standard();
    // Points the process-wide preferences at another file (tests, or a private profile).
    static void setStandardFile(const QString& filePath);

    bool contains(const QString& key) const;
    QVariant value(const QString& key) const;  // invalid when absent
    bool boolValue(const QString& key, bool fallback = false) const;
    qint64 intValue(const QString& key, qint64 fallback = 0) const;
    double doubleValue(const QString& key, double fallback = 0) const;
    std::optional<QString> stringValue(const QString& key) const;
    QStringList stringList(const QString& key) const;

    void set(const QString& key, const QVariant& value);
    void remove(const QString& key);
    QString filePath() const;

signals:
    void changed(const QString& key);

private:
    mutable std::mutex m_mutex;
    std::unique_ptr<QSettings> m_settings;
};

}  // namespace tamvelo
