#pragma once
// Speaker notes of the built-in viewer's presentations, one small JSON file per presentation
// ("<UPPER-CASE UUID>.json" in <data>/Tamvelo/Notes): an object from decimal slide numbers
// to non-empty texts. Failures never reach the caller: a save that cannot be made is logged
// and leaves the previous file as it was. Main thread.
#include <QString>
#include <QUuid>
#include <map>
#include <optional>

namespace tamvelo {

class NotesStorage {
public:
    // Notes in <directory>, or in the default folder when none is given. Creates the folder
    // with its parents; a failure to create it is ignored.
    explicit NotesStorage(std::optional<QString> directory = std::nullopt);

    // The folder of the notes files; none when the system names no data folder.
    std::optional<QString> notesDirectory() const;
    // The file of one presentation's notes, in the notes folder.
    std::optional<QString> notesFilePath(const QUuid& presentationId) const;

    // Writes the non-empty texts atomically; with none left, deletes the file.
    void saveNotes(const std::map<qint64, QString>& notes, const QUuid& presentationId) const;

    // The notes stored for a presentation. Nothing when the file is missing or unreadable,
    // is not a JSON object of texts, or any member name is not a decimal integer.
    std::map<qint64, QString> loadNotes(const QUuid& presentationId) const;
    // The same rules applied to a file's bytes; nothing when they break any of them.
    static std::optional<std::map<qint64, QString>> decodeNotes(const QByteArray& data);

    static QString defaultNotesDirectory();  // empty when the system names no data folder

private:
    std::optional<QString> m_directory;
};

}  // namespace tamvelo
