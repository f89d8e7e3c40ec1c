#include "Platform/UpdateArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <optional>

namespace tamvelo::UpdateArchive {

namespace {

using ArchiveReader = std::unique_ptr<archive, decltype(&archive_read_free)>;

// The entry's name relative to the destination ("" for the top folder itself); nothing for a
// name that is absolute or climbs out with "..".
std::optional<QString> relativeName(const char* raw) {
    if (!raw) return std::nullopt;
    const QString name = QFile::decodeName(raw);
    if (name.startsWith(QLatin1Char('/'))) return std::nullopt;
    QStringList parts;
    for (const QString& part : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("..")) return std::nullopt;
        if (part != QLatin1String(".")) parts << part;
    }
    return parts.join(QLatin1Char('/'));
}

// Writes the entry's data into a new file; never follows or replaces what is there.
bool writeFile(archive* reader, const QString& path, mode_t mode, qint64& unpacked) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) return false;
    bool ok = true;
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    int status = ARCHIVE_FATAL;
    while (ok && (status = archive_read_data_block(reader, &block, &size, &offset)) == ARCHIVE_OK) {
        unpacked += qint64(size);
        ok = unpacked <= MaxUnpackedSize && ::pwrite(fd, block, size, offset) == ssize_t(size);
    }
    ok = ok && status == ARCHIVE_EOF;
    return ::close(fd) == 0 && ok;
}

}  // namespace

bool unpack(const QString& archivePath, const QString& destination, const QSet<QString>& ownedNames,
            const QSet<QString>& required) {
    ArchiveReader reader(archive_read_new(), archive_read_free);
    if (!reader) return false;
    archive_read_support_filter_gzip(reader.get());
    archive_read_support_format_tar(reader.get());
    if (archive_read_open_filename(reader.get(), QFile::encodeName(archivePath).constData(), 64 * 1024) != ARCHIVE_OK)
        return false;
    const QDir root(destination);
    qint64 unpacked = 0;
    QSet<QString> files;
    archive_entry* entry = nullptr;
    int status;
    while ((status = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK) {
        const auto name = relativeName(archive_entry_pathname(entry));
        // Links are refused whatever they point at: a link inside could be followed out later.
        if (!name || archive_entry_hardlink(entry) || archive_entry_symlink(entry)) return false;
        const auto type = archive_entry_filetype(entry);
        if (name->isEmpty()) {
            if (type != AE_IFDIR) return false;
            continue;
        }
        if (!ownedNames.contains(name->section(QLatin1Char('/'), 0, 0))) return false;
        const QString path = root.filePath(*name);
        if (type == AE_IFDIR) {
            if (!QDir().mkpath(path)) return false;
        } else if (type == AE_IFREG) {
            // Owner-writable, and never set-user or set-group.
            const mode_t mode = (archive_entry_perm(entry) & 0755) | 0600;
            if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !writeFile(reader.get(), path, mode, unpacked))
                return false;
            files.insert(*name);
        } else {
            return false;  // devices, pipes, sockets
        }
    }
    if (status != ARCHIVE_EOF) return false;
    for (const QString& name : required)
        if (!files.contains(name)) return false;
    return true;
}

}  // namespace tamvelo::UpdateArchive
