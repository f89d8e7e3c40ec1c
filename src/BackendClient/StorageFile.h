#pragma once
// The plain records of file storage: upload options, list options and entries.
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace tamvelo {

struct FileOptions {
    QString cacheControl = QStringLiteral("3600");  // seconds, sent as "max-age=<n>"
    std::optional<QString> contentType;             // "application/octet-stream" when absent
    bool upsert = false;                            // replace an existing object at the path
};

struct FileUploadResponse {
    QString path;      // the object path inside the bucket
    QString fullPath;  // "<bucket>/<path>"
    QString id;
};

struct SortBy {
    QString column = QStringLiteral("name");
    bool ascending = true;
};

// One page of a listing: `limit` entries from `offset`, in name order.
struct SearchOptions {
    int limit = 100;  // 1 to 1000
    int offset = 0;
    SortBy sortBy;
    QString search;  // only entries whose name starts with this text (any case)
};

// An object, or a folder (no id) that holds objects further down.
struct FileObject {
    QString name;  // relative to the listed prefix
    std::optional<QString> id;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;
    std::optional<QJsonObject> metadata;  // "size", "mimetype", "cacheControl"
    bool isFolder() const { return !id; }
    bool operator==(const FileObject&) const = default;
};

}  // namespace tamvelo
