#pragma once
// The main window's sharing service, made once by the shell and kept with the signed-in user
// (whose session, UserSession, tells it of each change): every change of user empties it first (dropping whatever its running loads bring back, so an
// earlier user's lists never reappear), and each user who signs in gets a load with its loading
// flag shown. While someone is signed in the lists are refreshed quietly every `kPollInterval`
// on its clock (the backend sends no changes of shares), one refresh at a time, so an
// invitation shows without Refresh. Its contacts are the people the Bluetooth link lets pair
// at the "my friends" level. GUI thread.
#include "Platform/RepeatingTimer.h"
#include "Platform/TaskHandle.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <chrono>
#include <memory>

namespace tamvelo {

class BackendClient;
class SharingService;

class MacMainSharing : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kPollInterval{20};

    // `client` is the process's backend client and `clock` times the refreshes; both outlive
    // this object.
    explicit MacMainSharing(BackendClient& client, Clock& clock = Clock::shared(), QObject* parent = nullptr);
    ~MacMainSharing() override;

    SharingService& service() const { return *m_service; }
    // The load started for the signed-in user (finished when none runs).
    const TaskHandle& loading() const { return m_loading; }

    // Empties the lists (dropping a load still running), then loads them for `userId` (none: nobody).
    void followUser(const QString& userId);

    // The user ids of `sharing`'s contacts, in list order; none once the service is gone.
    static QList<QUuid> contactUserIds(const SharingService* sharing);

private:
    void poll();

    std::unique_ptr<SharingService> m_service;
    TaskHandle m_loading;
    RepeatingTimer m_pollTimer;
    TaskHandle m_polling;  // the quiet refresh running, if one is
};

}  // namespace tamvelo
