#include "TamveloServices/ViewerNotesStore.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace tamvelo {

QString ViewerNotesStore::fileName(const QUuid& presentationId) {
    return presentationId.toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".json");
}

std::map<qint64, QString> ViewerNotesStore::readNotes(const QUuid& presentationId) const {
    const auto directory = notesDirectory();
    if (!directory) return {};
    QFile file(QDir(*directory).filePath(fileName(presentationId)));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject()) return {};
    std::map<qint64, QString> notes;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        static const QRegularExpression decimal(QStringLiteral("^-?[0-9]+$"));
        bool isNumber = decimal.match(it.key()).hasMatch();
        const qint64 slide = isNumber ? it.key().toLongLong(&isNumber) : 0;
        // One bad member makes the whole file unusable, as a hand-edited file may mean anything.
        if (!isNumber || !it.value().isString()) return {};
        notes[slide] = it.value().toString();
    }
    return notes;
}

}  // namespace tamvelo
