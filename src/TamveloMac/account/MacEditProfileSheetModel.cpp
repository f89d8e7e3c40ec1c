#include "TamveloMac/account/MacEditProfileSheetModel.h"

#include "Platform/BackgroundWork.h"
#include "Platform/Error.h"
#include "Platform/TaskHandle.h"
#include "TamveloCore/ImageDownsampler.h"
#include "TamveloCore/L10n.h"
#include "TamveloData/ProfileRepositoryProtocol.h"
#include "TamveloMac/account/MacAuthState.h"

#include <QCoroFuture>
#include <QFile>
#include <QtConcurrent/QtConcurrentRun>

namespace tamvelo {

namespace {

// The whole file, refused beyond the cap; throws the read failure's description.
QByteArray readCapped(const QString& path, qint64 cap) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error(file.errorString().toStdString());
    if (file.size() > cap) throw std::runtime_error(L10n::localized(QStringLiteral("settings.profile.avatarReadFailed")).toStdString());
    QByteArray data = file.read(cap + 1);
    if (file.error() != QFileDevice::NoError) throw std::runtime_error(file.errorString().toStdString());
    if (data.size() > cap) throw std::runtime_error(L10n::localized(QStringLiteral("settings.profile.avatarReadFailed")).toStdString());
    return data;
}

}  // namespace

MacEditProfileSheetModel::MacEditProfileSheetModel(MacAuthState& auth, std::shared_ptr<ProfileRepositoryProtocol> repository,
                                                   QObject* parent)
    : QObject(parent), m_auth(auth), m_repository(std::move(repository)) {
    connect(&m_auth, &AuthState::userChanged, this, &MacEditProfileSheetModel::canSaveChanged);
    connect(this, &MacEditProfileSheetModel::displayNameChanged, this, &MacEditProfileSheetModel::canSaveChanged);
    connect(this, &MacEditProfileSheetModel::busyChanged, this, &MacEditProfileSheetModel::canSaveChanged);
}

MacEditProfileSheetModel::~MacEditProfileSheetModel() = default;

void MacEditProfileSheetModel::setDisplayName(const QString& name) {
    if (m_displayName == name) return;
    m_displayName = name;
    emit displayNameChanged();
}

QUrl MacEditProfileSheetModel::previewSource() const {
    if (m_preview.isEmpty()) return {};
    return QUrl(QStringLiteral("data:image/*;base64,") + QString::fromLatin1(m_preview.toBase64()));
}

bool MacEditProfileSheetModel::hasChanges() const {
    const QString stored = m_auth.user() ? m_auth.user()->displayName.value_or(QString()) : QString();
    return trimmedName() != stored;
}

bool MacEditProfileSheetModel::canSave() const {
    return hasChanges() && !isNameEmpty() && !m_isSavingDisplayName && !m_isUploadingAvatar;
}

void MacEditProfileSheetModel::fillName() {
    if (!m_displayName.isEmpty()) return;
    setDisplayName(m_auth.user() ? m_auth.user()->displayName.value_or(QString()) : QString());
}

void MacEditProfileSheetModel::save() {
    startTask([this](CancellationToken) -> QCoro::Task<> {
        co_await m_lifetime.guard(saveDisplayName());
    });
}

void MacEditProfileSheetModel::importAvatar(const QUrl& file) {
    if (!file.isLocalFile()) {
        setErrorMessage(L10n::localized(QStringLiteral("settings.profile.avatarReadFailed")));
        return;
    }
    startTask([this, path = file.toLocalFile()](CancellationToken) -> QCoro::Task<> {
        co_await m_lifetime.guard(importAvatarFile(path));
    });
}

// The sheet can close while a request runs. Its task then keeps the repository, and its await
// ends with CancellationError once the sheet's lifetime has ended, which ends the task quietly.
QCoro::Task<> MacEditProfileSheetModel::saveDisplayName() {
    if (!canSave()) co_return;
    setBusy(&m_isSavingDisplayName, true);
    const std::shared_ptr<ProfileRepositoryProtocol> repository = m_repository;
    const QString name = trimmedName();
    std::optional<AuthUser> user;
    std::optional<QString> failure;
    try {
        const AuthUser updated = co_await m_lifetime.guard(repository->updateDisplayName(name));
        user = updated;
    } catch (const CancellationError&) {
        throw;
    } catch (const std::exception& error) {
        failure = describeError(error);
    }
    MacEditProfileSheetModel* const sheet = this;
    if (user) {
        sheet->m_auth.updateUser(*user);
        emit sheet->dismissRequested();
    } else {
        sheet->setErrorMessage(failure);
    }
    sheet->setBusy(&sheet->m_isSavingDisplayName, false);
}

QCoro::Task<> MacEditProfileSheetModel::importAvatarFile(QString path) {
    if (m_isUploadingAvatar) co_return;
    setBusy(&m_isUploadingAvatar, true);
    // A copy: the image is shrunk by a future, which no guard() can take.
    const CancellationToken lifetime = m_lifetime.token();
    const std::shared_ptr<ProfileRepositoryProtocol> repository = m_repository;
    QByteArray data;
    try {
        data = readCapped(path, kMaxAvatarFileBytes);
    } catch (const std::exception& error) {
        setPreview({});
        setErrorMessage(QString::fromUtf8(error.what()));
        setBusy(&m_isUploadingAvatar, false);
        co_return;
    }
    setPreview(data);

    // Decoding and re-encoding stay off the GUI thread.
    // Named values around co_await: g++ 12 may destroy temporaries there twice.
    QFuture<std::optional<DownsampledImage>> shrinking = QtConcurrent::run(
        &BackgroundWork::shared().pool(), [data] { return ImageDownsampler::downsampleAndEncode(data, kAvatarMaxPixelSize, kAvatarJpegQuality); });
    const std::optional<DownsampledImage> image = co_await shrinking;
    lifetime.throwIfCancelled();  // no upload for a sheet that has closed
    if (!image) {
        MacEditProfileSheetModel* const sheet = this;
        sheet->setPreview({});
        sheet->setErrorMessage(L10n::localized(QStringLiteral("settings.profile.avatarReadFailed")));
        sheet->setBusy(&sheet->m_isUploadingAvatar, false);
        co_return;
    }
    std::optional<AuthUser> user;
    std::optional<QString> failure;
    try {
        const AuthUser updated = co_await m_lifetime.guard(repository->uploadAvatar(image->data));
        user = updated;
    } catch (const CancellationError&) {
        throw;
    } catch (const std::exception& error) {
        failure = describeError(error);
    }
    MacEditProfileSheetModel* const sheet = this;
    if (user) sheet->m_auth.updateUser(*user);
    else sheet->setErrorMessage(failure);
    sheet->setPreview({});
    sheet->setBusy(&sheet->m_isUploadingAvatar, false);
}

void MacEditProfileSheetModel::setErrorMessage(std::optional<QString> message) {
    if (m_errorMessage == message) return;
    m_errorMessage = std::move(message);
    emit errorMessageChanged();
}

void MacEditProfileSheetModel::setPreview(QByteArray data) {
    if (m_preview == data) return;
    m_preview = std::move(data);
    emit previewChanged();
}

void MacEditProfileSheetModel::setBusy(bool* flag, bool value) {
    if (*flag == value) return;
    *flag = value;
    emit busyChanged();
}

}  // namespace tamvelo
