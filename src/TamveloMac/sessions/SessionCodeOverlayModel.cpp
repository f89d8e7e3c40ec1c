#include "TamveloMac/sessions/SessionCodeOverlayModel.h"

#include "TamveloCore/DeepLinkParser.h"
#include "TamveloCore/L10n.h"
#include "TamveloMac/kit/CodeCells.h"

#include <QClipboard>
#include <QGuiApplication>

namespace tamvelo {

SessionCodeOverlayModel::SessionCodeOverlayModel(Sources sources, Clock& clock, QObject* parent)
    : QObject(parent), m_sources(std::move(sources)), m_clock(clock) {}

SessionCodeOverlayModel::~SessionCodeOverlayModel() { cancelResets(); }

std::optional<QString> SessionCodeOverlayModel::sessionLink(const QString& code) {
    if (code.size() != 6) return std::nullopt;
    for (QChar c : code) {
        const char16_t u = c.unicode();
        const bool ok = (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
        if (!ok) return std::nullopt;
    }
    return QStringLiteral("https://") + DeepLinkParser::sessionLinkHost() + QStringLiteral("/s/") + code;
}

QStringList SessionCodeOverlayModel::codeCharacters() const {
    return codeCells(m_sources.sessionCode ? m_sources.sessionCode().value_or(QString()) : QString());
}

QString SessionCodeOverlayModel::joinLinkText() const {
    const std::optional<QString> code = m_sources.sessionCode ? m_sources.sessionCode() : std::nullopt;
    return code ? sessionLink(*code).value_or(QString()) : QString();
}

QString SessionCodeOverlayModel::viewerCountText() const {
    const qint64 count = viewerCount();
    if (count < 1) return {};
    return L10n::localized(L10n::pluralKey(QStringLiteral("session.viewerCount"), count), {count});
}

void SessionCodeOverlayModel::appear() {
    cancelResets();
    m_copied = false;
    emit changed();
}

bool SessionCodeOverlayModel::copyLink() {
    const QString link = joinLinkText();
    if (link.isEmpty()) return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(link);
    m_copied = true;
    emit changed();
    m_resets.push_back(m_clock.schedule(std::chrono::duration_cast<Clock::Duration>(kCopiedDuration), [this] {
        if (!m_resets.empty()) m_resets.erase(m_resets.begin());
        m_copied = false;
        emit changed();
    }));
    emit linkCopied();
    return true;
}

void SessionCodeOverlayModel::cancelResets() {
    for (Clock::TimerId id : m_resets) m_clock.cancelScheduled(id);
    m_resets.clear();
}

}  // namespace tamvelo
