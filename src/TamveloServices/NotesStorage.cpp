#include "TamveloServices/NotesStorage.h"

#include "Platform/Log.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

namespace tamvelo {

namespace {

const Logger& defaultLog() {
    static const Logger logger(QStringLiteral("com.tamvelo.macos"), QStringLiteral("default"));
    return logger;
}

QString idText(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

// Only plain decimal numbers: optional minus sign, digits, nothing else.
std::optional<qint64> slideNumber(const QString& name) {
    if (name.isEmpty()) return std::nullopt;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (name[i].isDigit() && name[i].unicode() < 128) continue;
        if (i == 0 && name[i] == u'-' && name.size() > 1) continue;
        return std::nullopt;
    }
    bool ok = false;
    const qint64 value = name.toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

}  // namespace

NotesStorage::NotesStorage(std::optional<QString> directory) : m_directory(std::move(directory)) {
    if (const auto folder = notesDirectory()) QDir().mkpath(*folder);
}

QString NotesStorage::defaultNotesDirectory() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty()) return {};
    return data + QStringLiteral("/Tamvelo/Notes");
}

std::optional<QString> NotesStorage::notesDirectory() const {
    if (m_directory) return m_directory;
    QString folder = defaultNotesDirectory();
    if (folder.isEmpty()) return std::nullopt;
    return folder;
}

std::optional<QString> NotesStorage::notesFilePath(const QUuid& presentationId) const {
    const auto folder = notesDirectory();
    if (!folder) return std::nullopt;
    return *folder + u'/' + idText(presentationId) + QStringLiteral(".json");
}

void NotesStorage::saveNotes(const std::map<qint64, QString>& notes, const QUuid& presentationId) const {
    const auto path = notesFilePath(presentationId);
    if (!path) return;
    QJsonObject object;
    for (const auto& [slide, text] : notes) {
        if (!text.isEmpty()) object.insert(QString::number(slide), text);
    }
    if (object.isEmpty()) {
        QFile::remove(*path);
        return;
    }
    QSaveFile file(*path);
    const bool written = file.open(QIODevice::WriteOnly) &&
                         file.write(QJsonDocument(object).toJson(QJsonDocument::Compact)) >= 0 && file.commit();
    if (!written) {
        defaultLog().error(u"Failed to save notes for presentation %@: %@", idText(presentationId),
                           file.errorString());
    }
}

std::optional<std::map<qint64, QString>> NotesStorage::decodeNotes(const QByteArray& data) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    std::map<qint64, QString> notes;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const auto slide = slideNumber(it.key());
        if (!slide || !it.value().isString()) return std::nullopt;
        notes[*slide] = it.value().toString();
    }
    return notes;
}

std::map<qint64, QString> NotesStorage::loadNotes(const QUuid& presentationId) const {
    const auto path = notesFilePath(presentationId);
    if (!path) return {};
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return decodeNotes(file.readAll()).value_or(std::map<qint64, QString>{});
}

}  // namespace tamvelo
