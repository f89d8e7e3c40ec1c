#pragma once
// Records and a view model for the library view-model tests.
#include "Platform/MemoryKeychain.h"
#include "TamveloMac/library/LibraryViewModel.h"
#include "TamveloMac/sync/LocalLibraryCache.h"
#include "support/RunUntil.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHash>
#include <QTemporaryDir>

namespace tamvelo::test {

// The application's encrypted cache in a folder of the test's own (none: a cache that keeps
// nothing, for the tests that never read it back).
struct TestCache {
    explicit TestCache(bool keep = true) : manager(keep ? std::optional<QString>(dir.path()) : std::nullopt, keychain) {}
    QTemporaryDir dir;
    MemoryKeychain keychain;
    LocalCacheManager manager;
    LocalLibraryCache cache{manager};
    operator LibraryCache&() { return cache; }
};

inline PresentationDTO deck(const QString& name, SourceFormatDTO format = SourceFormatDTO::pdf) {
    PresentationDTO p;
    p.id = QUuid::createUuid();
    p.name = name;
    p.sourceFormat = format;
    p.createdAt = p.updatedAt = p.lastAccessedAt = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    return p;
}

inline ScriptDTO script(const QString& name) {
    ScriptDTO s;
    s.id = QUuid::createUuid();
    s.name = name;
    s.updatedAt = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    return s;
}

inline FolderDTO folder(const QString& name, std::optional<QUuid> parent = std::nullopt) {
    FolderDTO f;
    f.id = QUuid::createUuid();
    f.name = name;
    f.icon = QStringLiteral("folder");
    f.parentFolderId = parent;
    return f;
}

template <typename T>
QStringList namesOf(const QList<T>& list) {
    QStringList names;
    for (const T& item : list) names << item.name;
    return names;
}

}  // namespace tamvelo::test
