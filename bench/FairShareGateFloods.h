#pragma once
// bench_fair_share's floods of the gate from many addresses: bodies sent almost whole at once
// (uploads of throwaway accounts, and work without a user), churn of new connections on a full
// server, and one refused request per connection from 48 addresses. Each floods until `stop`,
// counts in `refused` what the gateway ended or refused of it, and prints what the other user
// saw of her own uploads or refusals beside it.
#include <QByteArray>
#include <QUrl>

#include <atomic>
#include <functional>
#include <vector>

namespace tamvelo::bench {

struct GateFlood {
    QByteArray name;
    std::function<void(std::atomic<bool>& stop, std::atomic<int>& refused)> run;
};

struct GateFloodSetup {
    QUrl url;
    QByteArray host;                       // " HTTP/1.1\r\nHost: ...\r\napikey: ...\r\n"
    std::vector<QByteArray> accountTokens;  // of the flood's throwaway accounts
    QByteArray otherToken;
    QByteArray otherId;
    QByteArray otherAddress;
};

std::vector<GateFlood> frontLoadedBodyFloods(const GateFloodSetup& setup);
std::vector<GateFlood> fullServerChurnFloods(const GateFloodSetup& setup);
std::vector<GateFlood> spreadRefusalFloods(const GateFloodSetup& setup);

}  // namespace tamvelo::bench
