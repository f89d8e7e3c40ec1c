#pragma once
// What a window needs to follow the application language: texts by key, the layout
// direction, the formatting locale, the list of languages for a picker, and one signal on
// which views rebuild. The views themselves live with the application; GUI thread.
#include <QLocale>
#include <QObject>
#include <QVariantList>

namespace tamvelo {

class LocalizationManager;

class LocalizationEnvironment : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString currentLocale READ currentLocale NOTIFY currentLocaleChanged)
    Q_PROPERTY(Qt::LayoutDirection layoutDirection READ layoutDirection NOTIFY currentLocaleChanged)
    Q_PROPERTY(bool isRightToLeft READ isRightToLeft NOTIFY currentLocaleChanged)
    Q_PROPERTY(QLocale locale READ locale NOTIFY currentLocaleChanged)
    Q_PROPERTY(QVariantList languages READ languages NOTIFY currentLocaleChanged)
    Q_PROPERTY(QString pickerTitle READ pickerTitle NOTIFY currentLocaleChanged)

public:
    // The shared manager unless another is given.
    explicit LocalizationEnvironment(LocalizationManager* manager = nullptr, QObject* parent = nullptr);

    QString currentLocale() const;
    Qt::LayoutDirection layoutDirection() const;
    bool isRightToLeft() const { return layoutDirection() == Qt::RightToLeft; }
    QLocale locale() const;
    // One entry per supported language, in order: code, name, nativeName, and showsName
    // (whether the name in the current locale differs from the native one).
    QVariantList languages() const;
    QString pickerTitle() const;

    // The text of a key in the application language (the key itself when no table has it).
    Q_INVOKABLE QString text(const QString& key) const;
    // The format text of a key filled with `values` by the program's formatter (a view never
    // substitutes placeholders itself: plural and number rules live there).
    Q_INVOKABLE QString format(const QString& key, const QVariantList& values) const;
    // `text` (a number, or a text holding numbers) in the digits of the application language.
    Q_INVOKABLE QString digits(const QString& text) const;
    Q_INVOKABLE void setLocale(const QString& code);
    Q_INVOKABLE QString nativeDisplayName(const QString& code) const;
    Q_INVOKABLE QString displayName(const QString& code) const;

signals:
    // Every assignment of the language; views below a localised environment rebuild on it.
    void currentLocaleChanged();

private:
    LocalizationManager& m_manager;
};

}  // namespace tamvelo
