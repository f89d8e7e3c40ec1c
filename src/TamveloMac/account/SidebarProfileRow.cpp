#include "TamveloMac/account/SidebarProfileRow.h"

#include "Platform/Error.h"
#include "Platform/TaskHandle.h"
#include "Platform/UserDefaults.h"
#include "TamveloCore/L10n.h"
#include "TamveloMac/account/MacEditableAvatarView.h"

namespace tamvelo {

SidebarProfileRow::SidebarProfileRow(std::function<void()> showSettings, UserDefaults& defaults, SignOut signOut,
                                     QObject* parent)
    : QObject(parent), m_showSettings(std::move(showSettings)), m_defaults(defaults), m_signOut(std::move(signOut)) {}

// The same rule as the editable avatar's badge: first and last space-separated word, each
// letter (grapheme) upper-cased on its own, "U" without a name.
QString SidebarProfileRow::initials(const std::optional<QString>& name) { return MacEditableAvatarView::initials(name); }

QString SidebarProfileRow::initials(const QString& name) {
    return initials(name.isNull() ? std::nullopt : std::optional<QString>(name));
}

QString SidebarProfileRow::accountMenuLabel(const QString& displayName) {
    const QString who = displayName.isEmpty() ? L10n::localized(QStringLiteral("common.fallback.user")) : displayName;
    return L10n::localized(QStringLiteral("profile.accountMenu"), {who});
}

void SidebarProfileRow::openSettings(const QString& section) {
    m_defaults.set(QLatin1String(kSettingsSectionKey), section);
    if (m_showSettings) m_showSettings();
}

void SidebarProfileRow::signOut() {
    if (m_isSigningOut) return;
    startTask([this](CancellationToken) { return signOutTask(); });
}

QCoro::Task<> SidebarProfileRow::signOutTask() {
    if (m_isSigningOut) co_return;
    setSigningOut(true);
    bool endedEverywhere = false;
    try {
        co_await m_signOut.signOutEverywhere();
        endedEverywhere = true;
    } catch (const Error& error) {
        m_logger.error(u"Sign out could not reach the backend; signing out locally: %s", error.localizedDescription());
    } catch (const std::exception& error) {
        m_logger.error(u"Sign out could not reach the backend; signing out locally: %s", QString::fromUtf8(error.what()));
    }
    // Whether or not the backend heard of it, nothing of the account stays on this computer.
    if (!endedEverywhere && m_signOut.forgetLocalSession) m_signOut.forgetLocalSession();
    if (m_signOut.clearUserState) m_signOut.clearUserState();
    setSigningOut(false);
    emit signOutFinished();
}

void SidebarProfileRow::setSigningOut(bool value) {
    if (m_isSigningOut == value) return;
    m_isSigningOut = value;
    emit isSigningOutChanged();
}

}  // namespace tamvelo
