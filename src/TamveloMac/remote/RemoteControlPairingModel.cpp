#include "TamveloMac/remote/RemoteControlPairingModel.h"

#include "Platform/TaskHandle.h"
#include "TamveloCore/L10n.h"
#include "TamveloMac/kit/CodeCells.h"
#include "TamveloMac/remote/MacMainRemoteControl.h"
#include "TamveloMac/remote/RemoteControlCoordinator.h"
#include "TamveloMac/remote/SectionPacingEditing.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QUrl>
#include <QUrlQuery>

namespace tamvelo {

RemoteControlPairingModel::RemoteControlPairingModel(Sources sources, Clock& clock, QObject* parent)
    : QObject(parent), m_sources(std::move(sources)), m_clock(clock), m_now(clock.now()) {}

RemoteControlPairingModel::~RemoteControlPairingModel() {
    disappear();
    for (Clock::TimerId id : m_copyResets) m_clock.cancelScheduled(id);
}

QString RemoteControlPairingModel::glassesPairingURL(const QString& appURL, const QString& code) {
    QUrl url(appURL, QUrl::StrictMode);
    if (!url.isValid()) return appURL;
    QUrlQuery query(url);
    query.addQueryItem(QStringLiteral("code"), QString::fromUtf8(QUrl::toPercentEncoding(code)));
    url.setQuery(query);
    const QString text = url.toString(QUrl::FullyEncoded);
    return text.isEmpty() ? appURL : text;
}

std::optional<QString> RemoteControlPairingModel::expiryCountdown(const QDateTime& expiresAt, const QDateTime& now) {
    const qint64 remainingMs = now.msecsTo(expiresAt);
    if (remainingMs <= 0) return std::nullopt;
    const qint64 seconds = remainingMs / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString RemoteControlPairingModel::pairedElapsedText(const QDateTime& since, const QDateTime& now) {
    const qint64 seconds = std::max<qint64>(since.msecsTo(now), 0) / 1000;
    if (seconds <= 59) return L10n::localized(QStringLiteral("duration.secondsAgo"), {seconds});
    return L10n::localized(QStringLiteral("duration.minutesAgo"), {seconds / 60});
}

QVariantMap RemoteControlPairingModel::grantRow(const PresentationControlGrantStatusDTO& grant) {
    QString symbol;
    QString fallbackKey;
    switch (grant.principalType) {
    case PresentationControlPrincipalType::host:
        symbol = QStringLiteral("person.crop.circle");
        fallbackKey = QStringLiteral("remoteControl.controllers.host");
        break;
    case PresentationControlPrincipalType::coPresenter:
        symbol = QStringLiteral("person.2");
        fallbackKey = QStringLiteral("remoteControl.controllers.coPresenter");
        break;
    case PresentationControlPrincipalType::pairedDevice:
        symbol = QStringLiteral("eyeglasses");
        fallbackKey = QStringLiteral("remoteControl.controllers.pairedDevice");
        break;
    }
    const bool pending = grant.isPendingRequest();
    // A session opens with a place for the device that will enter its code; until one does,
    // nobody is there to be in control or to take control back from.
    const bool awaitingDevice =
        grant.principalType == PresentationControlPrincipalType::pairedDevice && !grant.userId && !grant.revokedAt;
    const char* statusKey = awaitingDevice    ? "pairing.status.waiting"
                            : grant.isActive  ? "remoteControl.controllers.active"
                            : pending         ? "remoteControl.controllers.requesting"
                            : !grant.approvedAt ? "remoteControl.controllers.connected"
                                                : "remoteControl.controllers.approvedNotActive";
    // The pending test comes first: a pending grant that reads active is still approved or denied.
    const char* actions = awaitingDevice ? "none" : pending ? "pending" : grant.isActive ? "active" : "inactive";
    return {{QStringLiteral("id"), grant.controlGrantId.toString(QUuid::WithoutBraces)},
            {QStringLiteral("symbol"), symbol},
            {QStringLiteral("isActive"), grant.isActive && !awaitingDevice},
            {QStringLiteral("name"), grant.displayName ? *grant.displayName : L10n::localized(fallbackKey)},
            {QStringLiteral("statusText"), L10n::localized(QString::fromLatin1(statusKey))},
            {QStringLiteral("actions"), QString::fromLatin1(actions)}};
}

PresenterContentPickerModel* RemoteControlPairingModel::presenterContent() const {
    if (!m_presenterContent) m_presenterContent = std::make_unique<PresenterContentPickerModel>(m_sources.remote.presenterContent());
    return m_presenterContent.get();
}

RemoteControlCoordinator* RemoteControlPairingModel::coordinator() const { return m_sources.remote.existingCoordinator(); }

QString RemoteControlPairingModel::statusName() const {
    const RemoteControlCoordinator* c = coordinator();
    return c ? c->statusName() : QStringLiteral("idle");
}

QString RemoteControlPairingModel::pairingCode() const {
    const RemoteControlCoordinator* c = coordinator();
    return c ? c->pairingCode() : QString();
}

QStringList RemoteControlPairingModel::codeCharacters() const {
    return codeCells(pairingCode());
}

QString RemoteControlPairingModel::countdownText() const {
    const RemoteControlCoordinator* c = coordinator();
    if (!c || !c->status().session) return {};
    return expiryCountdown(c->status().session->expiresAt, m_now).value_or(QString());
}

QString RemoteControlPairingModel::expiryText() const {
    if (isExpired()) return L10n::localized(QStringLiteral("remoteControl.pairing.expired"));
    return L10n::localized(QStringLiteral("remoteControl.pairing.expiresIn"), {countdownText()});
}

bool RemoteControlPairingModel::isExpired() const {
    const RemoteControlCoordinator* c = coordinator();
    return c && c->status().session && !expiryCountdown(c->status().session->expiresAt, m_now);
}

QString RemoteControlPairingModel::pairedElapsedTextNow() const {
    const RemoteControlCoordinator* c = coordinator();
    if (!c || c->status().kind != RemoteControlCoordinator::Status::Kind::paired) return {};
    return pairedElapsedText(c->status().pairedAt, m_now);
}

QString RemoteControlPairingModel::errorMessage() const {
    const RemoteControlCoordinator* c = coordinator();
    return c ? c->errorMessage() : QString();
}

QString RemoteControlPairingModel::grantErrorMessage() const {
    const RemoteControlCoordinator* c = coordinator();
    return c ? c->grantErrorMessage() : QString();
}

QVariantList RemoteControlPairingModel::grants() const {
    QVariantList rows;
    if (const RemoteControlCoordinator* c = coordinator())
        for (const PresentationControlGrantStatusDTO& g : c->controlGrants()) rows.append(grantRow(g));
    return rows;
}

void RemoteControlPairingModel::appear() {
    RemoteControlCoordinator& c = m_sources.remote.coordinator();
    if (!m_connected) {
        m_connected = true;
        connect(&c, &RemoteControlCoordinator::changed, this, &RemoteControlPairingModel::changed);
    }
    m_now = m_clock.now();
    if (!m_tick) m_tick = m_clock.schedule(std::chrono::seconds(1), [this] { tick(); });
    emit changed();
}

void RemoteControlPairingModel::disappear() {
    if (m_tick) m_clock.cancelScheduled(*m_tick);
    m_tick.reset();
}

void RemoteControlPairingModel::tick() {
    m_now = m_clock.now();
    m_tick = m_clock.schedule(std::chrono::seconds(1), [this] { tick(); });
    emit changed();
}

void RemoteControlPairingModel::startSession() {
    QPointer<RemoteControlCoordinator> c(&m_sources.remote.coordinator());
    const std::optional<QUuid> live = m_sources.liveSessionId ? m_sources.liveSessionId() : std::nullopt;
    startTask([c, live](CancellationToken) -> QCoro::Task<> {
        if (c) co_await c->startSession(std::nullopt, std::nullopt, live);
    });
}

void RemoteControlPairingModel::endSession() {
    QPointer<RemoteControlCoordinator> c(&m_sources.remote.coordinator());
    startTask([c](CancellationToken) -> QCoro::Task<> {
        if (c) co_await c->revokeSession();
    });
}

void RemoteControlPairingModel::retry() {
    QPointer<RemoteControlCoordinator> c(&m_sources.remote.coordinator());
    const std::optional<QUuid> live = m_sources.liveSessionId ? m_sources.liveSessionId() : std::nullopt;
    startTask([c, live](CancellationToken) -> QCoro::Task<> {
        if (c) co_await c->revokeSession();
        if (c) co_await c->startSession(std::nullopt, std::nullopt, live);
    });
}

bool RemoteControlPairingModel::copyCode() {
    const QString code = pairingCode();
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(code);
    m_copied = true;
    emit changed();
    // Each press has its own reset; a later press does not put off an earlier one.
    m_copyResets.push_back(m_clock.schedule(std::chrono::duration_cast<Clock::Duration>(kCopiedDuration), [this] {
        if (!m_copyResets.empty()) m_copyResets.erase(m_copyResets.begin());
        m_copied = false;
        emit changed();
    }));
    return true;
}

std::optional<PresentationControlGrantStatusDTO> RemoteControlPairingModel::grant(const QString& id) const {
    const QUuid wanted(id);
    if (const RemoteControlCoordinator* c = coordinator())
        for (const PresentationControlGrantStatusDTO& g : c->controlGrants())
            if (g.controlGrantId == wanted) return g;
    return std::nullopt;
}

void RemoteControlPairingModel::onGrant(const QString& grantId,
                                        QCoro::Task<> (RemoteControlCoordinator::*action)(PresentationControlGrantStatusDTO)) {
    const auto g = grant(grantId);
    if (!g) return;
    QPointer<RemoteControlCoordinator> c(coordinator());
    startTask([c, action, g = *g](CancellationToken) -> QCoro::Task<> {
        if (c) co_await (c.data()->*action)(g);
    });
}

void RemoteControlPairingModel::approve(const QString& grantId) { onGrant(grantId, &RemoteControlCoordinator::approveRequest); }

void RemoteControlPairingModel::deny(const QString& grantId) { revokeGrant(grantId); }

void RemoteControlPairingModel::takeBack(const QString& grantId) { onGrant(grantId, &RemoteControlCoordinator::releaseGrant); }

void RemoteControlPairingModel::revokeGrant(const QString& grantId) { onGrant(grantId, &RemoteControlCoordinator::revokeGrant); }

QVariantList RemoteControlPairingModel::sections() const {
    QVariantList rows;
    if (const RemoteControlCoordinator* c = coordinator())
        for (const PresentationSection& section : c->sections()) rows.append(SectionPacingEditing::row(section));
    return rows;
}

QStringList RemoteControlPairingModel::sectionIds() const {
    QStringList ids;
    if (const RemoteControlCoordinator* c = coordinator())
        for (const PresentationSection& section : c->sections()) ids.append(section.id);
    return ids;
}

QVariantMap RemoteControlPairingModel::sectionRow(const QString& id) const {
    if (const RemoteControlCoordinator* c = coordinator())
        for (const PresentationSection& section : c->sections())
            if (section.id == id) return SectionPacingEditing::row(section);
    return {};
}

void RemoteControlPairingModel::addSection() {
    if (RemoteControlCoordinator* c = coordinator()) c->setSections(SectionPacingEditing::added(c->sections()));
}

void RemoteControlPairingModel::setSectionTitle(const QString& id, const QString& title) {
    if (RemoteControlCoordinator* c = coordinator()) c->setSections(SectionPacingEditing::withTitle(c->sections(), id, title));
}

void RemoteControlPairingModel::setSectionStart(const QString& id, qint64 slide) {
    if (RemoteControlCoordinator* c = coordinator()) c->setSections(SectionPacingEditing::withSlideStart(c->sections(), id, slide));
}

void RemoteControlPairingModel::setSectionEnd(const QString& id, qint64 slide) {
    if (RemoteControlCoordinator* c = coordinator()) c->setSections(SectionPacingEditing::withSlideEnd(c->sections(), id, slide));
}

void RemoteControlPairingModel::setSectionMinutes(const QString& id, qint64 minutes) {
    if (RemoteControlCoordinator* c = coordinator())
        c->setSections(SectionPacingEditing::withTargetMinutes(c->sections(), id, minutes));
}

void RemoteControlPairingModel::deleteSection(const QString& id) {
    if (RemoteControlCoordinator* c = coordinator()) c->setSections(SectionPacingEditing::removed(c->sections(), id));
}

}  // namespace tamvelo
