#pragma once
// What the icon of a presentation's source format shows: the format's own artwork where the
// application carries one, else its symbol. `format` is the format's raw value ("pdf", "pptx",
// ...); an unknown value shows the symbol of a plain web address.
#include <QObject>
#include <QString>

namespace tamvelo {

class FormatIconModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString format READ format WRITE setFormat NOTIFY formatChanged)
    Q_PROPERTY(QString assetName READ assetName NOTIFY formatChanged)
    Q_PROPERTY(QString symbolName READ symbolName NOTIFY formatChanged)

public:
    using QObject::QObject;

    QString format() const { return m_format; }
    void setFormat(const QString& value);
    // Empty when the format has no artwork.
    QString assetName() const;
    // Empty when the format has artwork: the icon never shows the symbol then.
    QString symbolName() const;

signals:
    void formatChanged();

private:
    QString m_format;
};

}  // namespace tamvelo
