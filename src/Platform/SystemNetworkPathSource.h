#pragma once
// The path source of the machine, over QNetworkInformation. Where no backend loads, it
// reports one satisfied path of unknown kind, and logs that it does.
#include "Platform/NetworkPathSource.h"

#include <QNetworkInformation>

#include <memory>

namespace tamvelo {

class SystemNetworkPathSource final : public NetworkPathSource {
public:
    SystemNetworkPathSource();
    ~SystemNetworkPathSource() override;

    void start(Handler handler) override;
    void cancel() override;

    // The path for one reading of Qt's reachability and transport medium.
    static NetworkPath pathFor(QNetworkInformation::Reachability reachability,
                               QNetworkInformation::TransportMedium medium);

private:
    void deliverCurrent();

    Handler m_handler;
    std::unique_ptr<QObject> m_connections;  // context of the signal connections
    bool m_cancelled = false;
};

}  // namespace tamvelo
