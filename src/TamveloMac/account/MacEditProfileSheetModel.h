#pragma once
#include "Platform/Lifetime.h"
// The logic of the profile editing sheet: the display name, saved by Save, and the avatar,
// read from a picked file (size-capped), shrunk to a JPEG of at most 1024 pixels off the GUI
// thread and uploaded at once. Each change hands the backend's updated user to the sign-in
// state. Each presentation starts from a fresh model, which QML drops when the sheet closes:
// a request still running then ends quietly, with the repository kept by its task. GUI thread.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QCoroTask>
#include <memory>
#include <optional>

namespace tamvelo {

class MacAuthState;
class ProfileRepositoryProtocol;

class MacEditProfileSheetModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString displayName READ displayName WRITE setDisplayName NOTIFY displayNameChanged)
    Q_PROPERTY(bool hasPreview READ hasPreview NOTIFY previewChanged)
    Q_PROPERTY(QUrl previewSource READ previewSource NOTIFY previewChanged)
    Q_PROPERTY(bool isUploadingAvatar READ isUploadingAvatar NOTIFY busyChanged)
    Q_PROPERTY(bool isSavingDisplayName READ isSavingDisplayName NOTIFY busyChanged)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY errorMessageChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorMessageChanged)
    Q_PROPERTY(bool isNameEmpty READ isNameEmpty NOTIFY displayNameChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY canSaveChanged)

public:
    // A picked file larger than this is refused before it is read.
    static constexpr qint64 kMaxAvatarFileBytes = 40 * 1024 * 1024;
    static constexpr int kAvatarMaxPixelSize = 1024;
    static constexpr double kAvatarJpegQuality = 0.85;

    MacEditProfileSheetModel(MacAuthState& auth, std::shared_ptr<ProfileRepositoryProtocol> repository,
                             QObject* parent = nullptr);
    ~MacEditProfileSheetModel() override;

    const QString& displayName() const { return m_displayName; }
    void setDisplayName(const QString& name);
    bool hasPreview() const { return !m_preview.isEmpty(); }
    const QByteArray& previewAvatarData() const { return m_preview; }
    QUrl previewSource() const;
    bool isUploadingAvatar() const { return m_isUploadingAvatar; }
    bool isSavingDisplayName() const { return m_isSavingDisplayName; }
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    QString errorMessageText() const { return m_errorMessage.value_or(QString()); }
    bool hasError() const { return m_errorMessage.has_value(); }

    QString trimmedName() const { return m_displayName.trimmed(); }
    bool isNameEmpty() const { return trimmedName().isEmpty(); }
    bool hasChanges() const;
    bool canSave() const;

    // On appear: fills an empty field with the stored name.
    Q_INVOKABLE void fillName();
    // The alert was dismissed.
    Q_INVOKABLE void dismissError() { setErrorMessage(std::nullopt); }
    // The file picker failed.
    Q_INVOKABLE void reportPickFailure(const QString& description) { setErrorMessage(description); }
    Q_INVOKABLE void save();
    Q_INVOKABLE void importAvatar(const QUrl& file);

    QCoro::Task<> saveDisplayName();
    QCoro::Task<> importAvatarFile(QString path);

signals:
    void displayNameChanged();
    void previewChanged();
    void busyChanged();
    void errorMessageChanged();
    void canSaveChanged();
    // Save succeeded: the sheet should close.
    void dismissRequested();

private:
    void setErrorMessage(std::optional<QString> message);
    void setPreview(QByteArray data);
    void setBusy(bool* flag, bool value);

    MacAuthState& m_auth;
    std::shared_ptr<ProfileRepositoryProtocol> m_repository;
    QString m_displayName;
    QByteArray m_preview;
    bool m_isUploadingAvatar = false;
    bool m_isSavingDisplayName = false;
    std::optional<QString> m_errorMessage;
    Lifetime m_lifetime;  // ends as it goes: the one guard of its coroutines and late callbacks
};

}  // namespace tamvelo
