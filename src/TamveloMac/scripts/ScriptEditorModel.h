#pragma once
// The script editor sheet's state: the name and the ordered talking points of the script the
// library is editing, what they were when loaded (for the unsaved-changes badge), the slide
// numbers a point may link to, the live figures, and the save, which updates the script and
// replaces all its sections through the library view model. GUI thread.
#include "Platform/Lifetime.h"
#include "TamveloData/ScriptDTO.h"
#include "TamveloMac/scripts/BulletItem.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <optional>

namespace tamvelo {

class LibraryViewModel;

class ScriptEditorModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(tamvelo::LibraryViewModel* library READ library WRITE setLibrary NOTIFY libraryChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    // The points' ids in display order; changes only when points are added, removed or moved.
    Q_PROPERTY(QStringList bulletIds READ bulletIds NOTIFY bulletIdsChanged)
    // Grows with every change of a point, for the views that show the points' fields.
    Q_PROPERTY(int revision READ revision NOTIFY changed)
    Q_PROPERTY(QVariantList linkedSlideNumbers READ linkedSlideNumbersValue NOTIFY linkedSlideNumbersChanged)
    // What a point's slide picker offers: the entry without a slide, then "Slide n" for each number.
    Q_PROPERTY(QStringList slideOptions READ slideOptions NOTIFY linkedSlideNumbersChanged)
    Q_PROPERTY(int validBulletCount READ validBulletCount NOTIFY changed)
    Q_PROPERTY(int wordCount READ wordCount NOTIFY changed)
    Q_PROPERTY(QString estimatedTime READ estimatedTime NOTIFY changed)
    Q_PROPERTY(bool hasUnsavedChanges READ hasUnsavedChanges NOTIFY changed)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY changed)

public:
    explicit ScriptEditorModel(QObject* parent = nullptr);

    LibraryViewModel* library() const { return m_library; }
    void setLibrary(LibraryViewModel* library);

    // Takes the library's editing script and starts loading its sections and slide numbers;
    // in add mode (the library's flag, then cleared) an empty point comes first.
    Q_INVOKABLE void load();

    const QString& name() const { return m_name; }
    void setName(const QString& name);
    const QList<BulletItem>& bullets() const { return m_bullets; }
    QStringList bulletIds() const;
    int revision() const { return m_revision; }
    const QList<qint64>& linkedSlideNumbers() const { return m_linkedSlideNumbers; }
    QVariantList linkedSlideNumbersValue() const;
    QStringList slideOptions() const;
    int validBulletCount() const;
    int wordCount() const;
    QString estimatedTime() const;
    bool hasUnsavedChanges() const;
    bool canSave() const { return !m_name.trimmed().isEmpty(); }
    bool isSaving() const { return m_isSaving; }
    // The script content the points make.
    QString contentText() const;

    // One point's fields as a map (id, title, content, durationSeconds, linkedSlideNumber, with 0
    // for none, durationText); empty for an unknown id.
    Q_INVOKABLE QVariantMap bullet(const QString& id) const;
    Q_INVOKABLE void setTitle(const QString& id, const QString& title);
    Q_INVOKABLE void setContent(const QString& id, const QString& content);
    // Minutes and seconds of the point's time budget; a total of 0 means none.
    Q_INVOKABLE void setDuration(const QString& id, int minutes, int seconds);
    // 0 removes the link.
    Q_INVOKABLE void setLinkedSlide(const QString& id, int slideNumber);
    Q_INVOKABLE void addBullet();
    Q_INVOKABLE void deleteBullet(const QString& id);
    Q_INVOKABLE void moveBulletUp(const QString& id);
    Q_INVOKABLE void moveBulletDown(const QString& id);
    // Saves when allowed (a name, changes, no save running); `saved` follows a save that left
    // the library without an error.
    Q_INVOKABLE void save();

    // For the tests: replaces the points as a user's edits would.
    void setBullets(QList<BulletItem> bullets);

signals:
    void libraryChanged();
    void changed();
    void bulletIdsChanged();
    void linkedSlideNumbersChanged();
    void loaded();
    void saved();

private:
    BulletItem* find(const QString& id);
    void touch();
    void setLoadedBullets(QList<BulletItem> bullets);
    void setIsSaving(bool value);

    QPointer<LibraryViewModel> m_library;
    std::optional<ScriptDTO> m_script;
    QString m_name;
    QString m_originalName;
    QList<BulletItem> m_bullets;
    QList<BulletItem> m_originalBullets;
    QList<qint64> m_linkedSlideNumbers;
    bool m_isSaving = false;
    int m_revision = 0;
    Lifetime m_lifetime;  // ends as it goes: the one guard of its coroutines and late callbacks
};

}  // namespace tamvelo
