#pragma once
// Where the built-in viewer keeps speaker notes between sessions: one JSON file per
// presentation (slide number to text), named after its id. The viewer writes through
// saveNotes and reads the files itself from notesDirectory().
#include <QString>
#include <QUuid>
#include <map>
#include <optional>

namespace tamvelo {

class ViewerNotesStore {
public:
    virtual ~ViewerNotesStore() = default;

    // None when the application-support location is unknown.
    virtual std::optional<QString> notesDirectory() const = 0;
    // Never throws; failures are the store's to log.
    virtual void saveNotes(const std::map<qint64, QString>& notes, const QUuid& presentationId) = 0;

    // The file name of a presentation's notes: upper-case id, then ".json".
    static QString fileName(const QUuid& presentationId);
    // The notes saved for a presentation; empty when there is no directory, no file, or the
    // file is not a JSON object of decimal slide numbers to texts.
    std::map<qint64, QString> readNotes(const QUuid& presentationId) const;
};

}  // namespace tamvelo
