#include "TamveloMac/remote/PresenterContentPickerModel.h"

#include "Platform/JSONFields.h"
#include "TamveloCore/L10n.h"
#include "TamveloMac/viewer/PresenterContentCoordinator.h"

namespace tamvelo {

PresenterContentPickerModel::PresenterContentPickerModel(PresenterContentCoordinator& content, QObject* parent)
    : QObject(parent), m_content(&content) {
    connect(&content, &PresenterContentCoordinator::changed, this, &PresenterContentPickerModel::changed);
}

QString PresenterContentPickerModel::selectedSource() const {
    return m_content ? json::rawValue(m_content->selectedSource()) : QStringLiteral("deck");
}

QString PresenterContentPickerModel::headerSymbol() const {
    return selectedSource() == u"speech" ? QStringLiteral("text.bubble") : QStringLiteral("note.text");
}

std::optional<QString> PresenterContentPickerModel::speechUnavailableReason() const {
    if (!m_content) return QStringLiteral("unavailable");
    const auto id = m_content->currentPresentationId(std::nullopt);
    // Starting the load announces a change at once; from inside a view's binding that change
    // would re-evaluate the binding being read. The load starts just after, and its announcement
    // redraws the card with the new reason.
    if (id != m_content->linkedSpeechPresentationId()) {
        QMetaObject::invokeMethod(
            m_content, [content = m_content, id] { if (content) content->ensureLinkedSpeechLoaded(id); }, Qt::QueuedConnection);
    }
    return m_content->linkedSpeechUnavailableReason();
}

QString PresenterContentPickerModel::statusText() const {
    const QString source = selectedSource();
    if (source == u"deck") return L10n::localized(QStringLiteral("remoteControl.presenterContent.showingDeckNotes"));
    if (source != u"speech") return L10n::localized(QStringLiteral("remoteControl.presenterContent.disabled"));
    if (!m_content->linkedSpeech() || speechUnavailableReason())
        return L10n::localized(QStringLiteral("remoteControl.presenterContent.linkedSpeechUnavailable"));
    return L10n::localized(QStringLiteral("remoteControl.presenterContent.showingLinkedSpeech"), {m_content->linkedSpeech()->title});
}

bool PresenterContentPickerModel::speechDisabled() const {
    return selectedSource() != u"speech" && speechUnavailableReason().has_value();
}

void PresenterContentPickerModel::choose(const QString& source) {
    const auto parsed = json::fromRawValue<PresenterContentSource>(source);
    if (parsed && m_content) m_content->setSelectedSource(*parsed);
}

}  // namespace tamvelo
