#include "TamveloMac/scripts/ScriptEditorModel.h"

#include "TamveloCore/L10n.h"
#include "TamveloData/SlidesRepository.h"
#include "TamveloMac/library/LibraryViewModel.h"
#include "TamveloMac/scripts/ScriptText.h"

#include <algorithm>

namespace tamvelo {
namespace {

// What the unsaved-changes test compares: each point without its id.
bool sameFields(const QList<BulletItem>& a, const QList<BulletItem>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const BulletItem& x, const BulletItem& y) {
        return x.title == y.title && x.content == y.content && x.durationSeconds == y.durationSeconds &&
               x.linkedSlideNumber == y.linkedSlideNumber;
    });
}

QString durationText(const std::optional<qint64>& seconds) {
    if (!seconds) return {};
    return QStringLiteral("%1:%2").arg(*seconds / 60).arg(*seconds % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

ScriptEditorModel::ScriptEditorModel(QObject* parent) : QObject(parent) {}

void ScriptEditorModel::setLibrary(LibraryViewModel* library) {
    if (m_library == library) return;
    m_library = library;
    emit libraryChanged();
}

void ScriptEditorModel::load() {
    if (!m_library || !m_library->scriptManagement().editingScript()) return;
    m_script = *m_library->scriptManagement().editingScript();
    m_name = m_originalName = m_script->name;
    touch();
    const ScriptDTO script = *m_script;
    // The library is read as each task starts; its operations end once it has gone.
    LibraryLists::startDetached([this, library = m_library.data(), script]() -> QCoro::Task<> {
        const QList<ScriptSectionDTO> sections = co_await m_lifetime.guard(library->scriptManagement().loadScriptSections(script.id));
        if (!sections.isEmpty() || !script.content.isEmpty()) setLoadedBullets(ScriptText::bulletItems(sections, script.content));
        else setLoadedBullets(m_bullets);
    });
    LibraryLists::startDetached([this, library = m_library.data(), script]() -> QCoro::Task<> {
        QList<qint64> numbers;
        if (script.presentationId) {
            const std::shared_ptr<SlidesRepository> slides = library->lists().repositories().slides;
            const QUuid presentationId = *script.presentationId;
            if (slides) {
                try {
                    const QList<SlideDTO> found = co_await m_lifetime.guard(slides->fetchSlides(presentationId));
                    for (const SlideDTO& slide : found) numbers << slide.slideNumber;
                } catch (const CancellationError&) {
                    throw;
                } catch (...) {
                    numbers.clear();  // no slides to offer; the sheet says nothing
                }
            }
            std::sort(numbers.begin(), numbers.end());
        }
        m_linkedSlideNumbers = numbers;
        emit linkedSlideNumbersChanged();
    });
    if (m_library->scriptManagement().openEditorInAddBulletMode()) {
        m_library->scriptManagement().setOpenEditorInAddBulletMode(false);
        addBullet();
    }
}

void ScriptEditorModel::setLoadedBullets(QList<BulletItem> bullets) {
    m_bullets = std::move(bullets);
    m_originalBullets = m_bullets;
    emit bulletIdsChanged();
    touch();
    emit loaded();
}

void ScriptEditorModel::setBullets(QList<BulletItem> bullets) {
    m_bullets = std::move(bullets);
    emit bulletIdsChanged();
    touch();
}

void ScriptEditorModel::touch() {
    ++m_revision;
    emit changed();
}

void ScriptEditorModel::setName(const QString& name) {
    if (m_name == name) return;
    m_name = name;
    touch();
}

QStringList ScriptEditorModel::bulletIds() const {
    QStringList ids;
    for (const BulletItem& bullet : m_bullets) ids << bullet.id.toString(QUuid::WithoutBraces);
    return ids;
}

QVariantList ScriptEditorModel::linkedSlideNumbersValue() const {
    QVariantList numbers;
    for (qint64 n : m_linkedSlideNumbers) numbers << int(n);
    return numbers;
}

QStringList ScriptEditorModel::slideOptions() const {
    QStringList options{L10n::localized(QStringLiteral("scripts.bullet.noSlide"))};
    for (qint64 n : m_linkedSlideNumbers) options << L10n::localized(QStringLiteral("library.slide.label"), {n});
    return options;
}

int ScriptEditorModel::validBulletCount() const { return int(ScriptText::validBullets(m_bullets).size()); }

int ScriptEditorModel::wordCount() const { return int(ScriptText::bulletWordCount(m_bullets)); }

QString ScriptEditorModel::estimatedTime() const { return ScriptText::speakingTimeText(wordCount()); }

bool ScriptEditorModel::hasUnsavedChanges() const {
    return m_name != m_originalName || !sameFields(m_bullets, m_originalBullets);
}

QString ScriptEditorModel::contentText() const {
    return LibraryScripts::composeScriptContent(ScriptText::validBullets(m_bullets));
}

BulletItem* ScriptEditorModel::find(const QString& id) {
    const QUuid uuid(id);
    for (BulletItem& bullet : m_bullets)
        if (bullet.id == uuid) return &bullet;
    return nullptr;
}

QVariantMap ScriptEditorModel::bullet(const QString& id) const {
    const BulletItem* found = const_cast<ScriptEditorModel*>(this)->find(id);
    if (!found) return {};
    return {{QStringLiteral("id"), id},
            {QStringLiteral("title"), found->title},
            {QStringLiteral("content"), found->content},
            {QStringLiteral("durationSeconds"), found->durationSeconds ? int(*found->durationSeconds) : 0},
            {QStringLiteral("durationText"), durationText(found->durationSeconds)},
            {QStringLiteral("linkedSlideNumber"), found->linkedSlideNumber ? int(*found->linkedSlideNumber) : 0}};
}

void ScriptEditorModel::setTitle(const QString& id, const QString& title) {
    if (BulletItem* b = find(id); b && b->title != title) {
        b->title = title;
        touch();
    }
}

void ScriptEditorModel::setContent(const QString& id, const QString& content) {
    if (BulletItem* b = find(id); b && b->content != content) {
        b->content = content;
        touch();
    }
}

void ScriptEditorModel::setDuration(const QString& id, int minutes, int seconds) {
    BulletItem* b = find(id);
    if (!b) return;
    const qint64 total = qint64(std::clamp(minutes, 0, 59)) * 60 + std::clamp(seconds, 0, 59);
    b->durationSeconds = total == 0 ? std::nullopt : std::optional<qint64>(total);
    touch();
}

void ScriptEditorModel::setLinkedSlide(const QString& id, int slideNumber) {
    BulletItem* b = find(id);
    if (!b) return;
    b->linkedSlideNumber = slideNumber > 0 ? std::optional<qint64>(slideNumber) : std::nullopt;
    touch();
}

void ScriptEditorModel::addBullet() {
    m_bullets << BulletItem{QUuid::createUuid(), {}, {}, {}, {}};
    emit bulletIdsChanged();
    touch();
}

void ScriptEditorModel::deleteBullet(const QString& id) {
    const QUuid uuid(id);
    if (m_bullets.removeIf([&](const BulletItem& b) { return b.id == uuid; }) == 0) return;
    emit bulletIdsChanged();
    touch();
}

void ScriptEditorModel::moveBulletUp(const QString& id) {
    const QUuid uuid(id);
    const auto it = std::find_if(m_bullets.begin(), m_bullets.end(), [&](const BulletItem& b) { return b.id == uuid; });
    if (it == m_bullets.end() || it == m_bullets.begin()) return;
    std::iter_swap(it, it - 1);
    emit bulletIdsChanged();
    touch();
}

void ScriptEditorModel::moveBulletDown(const QString& id) {
    const QUuid uuid(id);
    const auto it = std::find_if(m_bullets.begin(), m_bullets.end(), [&](const BulletItem& b) { return b.id == uuid; });
    if (it == m_bullets.end() || it + 1 == m_bullets.end()) return;
    std::iter_swap(it, it + 1);
    emit bulletIdsChanged();
    touch();
}

void ScriptEditorModel::setIsSaving(bool value) {
    m_isSaving = value;
    touch();
}

void ScriptEditorModel::save() {
    if (m_isSaving || !canSave() || !hasUnsavedChanges() || !m_library || !m_script) return;
    setIsSaving(true);
    const QString name = m_name.trimmed();
    const QList<BulletItem> valid = ScriptText::validBullets(m_bullets);
    const QString content = LibraryScripts::composeScriptContent(valid);
    const std::optional<QString> newName = name != m_script->name ? std::optional<QString>(name) : std::nullopt;
    const std::optional<QString> newContent =
        content != m_script->content ? std::optional<QString>(content) : std::nullopt;
    // The save runs to its end even when the sheet has closed meanwhile.
    // The library's operations end once it has gone; the sheet's token says whether it still
    // waits for the outcome.
    LibraryLists::startDetached([this, lifetime = m_lifetime.token(), library = m_library.data(), id = m_script->id,
                                 newName, newContent, valid]() -> QCoro::Task<> {
        co_await library->scriptManagement().updateScript(id, newName, newContent);
        co_await library->scriptManagement().saveScriptBullets(id, valid);
        if (lifetime.isCancelled()) co_return;
        setIsSaving(false);
        if (!library->lists().hasError()) emit saved();
    });
}

}  // namespace tamvelo
