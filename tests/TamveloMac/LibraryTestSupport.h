#pragma once
// Records and a view model for the library view-model tests.
#include "TamveloMac/LibraryCache.h"
#include "TamveloMac/LibraryViewModel.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHash>
#include <map>

namespace tamvelo::test {

// A cache in memory: what the view model stores, it reads back.
class MemoryLibraryCache final : public LibraryCache {
public:
    void cachePresentation(const PresentationDTO& presentation) override { presentations[presentation.id] = presentation; }
    QList<PresentationDTO> loadAllCachedPresentations() override { return presentations.values(); }
    void cacheSlides(const QList<SlideDTO>& list, const QUuid& id) override { slides[id] = list; }
    QList<SlideDTO> loadCachedSlides(const QUuid& id) override { return slides.value(id); }
    void saveThumbnail(const QByteArray& data, const QUuid& id, qint64 number) override { thumbnails[{id, number}] = data; }
    std::optional<QByteArray> loadThumbnail(const QUuid& id, qint64 number) override {
        const auto found = thumbnails.find({id, number});
        return found == thumbnails.end() ? std::nullopt : std::optional<QByteArray>(found->second);
    }
    void deleteCache(const QUuid& id) override {
        presentations.remove(id);
        slides.remove(id);
        std::erase_if(thumbnails, [&](const auto& entry) { return entry.first.first == id; });
    }

    QHash<QUuid, PresentationDTO> presentations;
    QHash<QUuid, QList<SlideDTO>> slides;
    std::map<std::pair<QUuid, qint64>, QByteArray> thumbnails;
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

// Lets queued work (selection side effects, started tasks) run until `done` holds.
template <typename Condition>
bool runUntil(Condition done, int timeoutMs = 15000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

}  // namespace tamvelo::test
