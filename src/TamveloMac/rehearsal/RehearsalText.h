#pragma once
// A localized format text filled with values from QML: integers stay integers, texts stay texts.
#include <QString>
#include <QVariantList>

namespace tamvelo {

QString localizedWithValues(const QString& key, const QVariantList& values);

}  // namespace tamvelo
