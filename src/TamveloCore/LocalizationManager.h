#pragma once
// The application language: chosen at start-up (stored choice, else the preferred system
// language, else English), changed through setLocale, stored, and announced with
// localeDidChange. One shared instance for the GUI thread.
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

namespace tamvelo {

class UserDefaults;

inline constexpr auto kLocaleDidChangeNotification = "TamveloLocaleDidChange";
inline constexpr auto kLocaleUserInfoKey = "locale";
inline constexpr auto kPreferredLocaleKey = "tamvelo.preferredLocale";
inline constexpr auto kAppleLanguagesKey = "AppleLanguages";

struct LanguageEntry {
    QString code;
    QString name;        // in the process's current locale
    QString nativeName;  // in the language itself, with its script when the code names one
};

class LocalizationManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString currentLocale READ currentLocale WRITE setCurrentLocale NOTIFY currentLocaleChanged)
    Q_PROPERTY(Qt::LayoutDirection layoutDirection READ layoutDirection NOTIFY currentLocaleChanged)
    Q_PROPERTY(bool isRTL READ isRTL NOTIFY currentLocaleChanged)
    Q_PROPERTY(QString currentLocaleNativeName READ currentLocaleNativeName NOTIFY currentLocaleChanged)
    Q_PROPERTY(QString currentLocaleDisplayName READ currentLocaleDisplayName NOTIFY currentLocaleChanged)

public:
    // `preferredLanguages` gives the system's preferred languages (the system's own list when
    // empty).
    explicit LocalizationManager(UserDefaults& defaults,
                                 std::function<QStringList()> preferredLanguages = {},
                                 QObject* parent = nullptr);

    // Created on first use with the process-wide preferences; lives until the process ends.
    static LocalizationManager& shared();

    QString currentLocale() const { return m_currentLocale; }
    // Every assignment is announced through currentLocaleChanged; a different value also
    // runs the change steps (store, log, localeDidChange).
    void setCurrentLocale(const QString& code);
    // Refuses (and logs) a code that is not supported.
    Q_INVOKABLE void setLocale(const QString& code);

    Qt::LayoutDirection layoutDirection() const;
    bool isRTL() const;
    QList<LanguageEntry> supportedLanguages() const;
    Q_INVOKABLE QString nativeDisplayName(const QString& code) const;
    Q_INVOKABLE QString displayName(const QString& code) const;
    QString currentLocaleDisplayName() const;
    QString currentLocaleNativeName() const;
    Q_INVOKABLE bool isSupported(const QString& code) const;

signals:
    void currentLocaleChanged(const QString& locale);
    // "TamveloLocaleDidChange": the user info is {"locale": the new code}.
    void localeDidChange(const QString& locale);

private:
    UserDefaults& m_defaults;
    QString m_currentLocale;
};

}  // namespace tamvelo
