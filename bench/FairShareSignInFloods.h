#pragma once
// bench_fair_share's floods of proven sign-ins: an account's read cancelled beside its own proven
// sign-ins from one address, again and again; and sign-ins of many accounts, each with its
// right password and its own device token, from one address and from an address each.
#include <QByteArray>
#include <QUrl>

#include <atomic>
#include <functional>
#include <utility>
#include <vector>

namespace tamvelo::bench {

using FloodRun = std::function<void(std::atomic<bool>& stop, std::atomic<int>& refused)>;

struct SignInFloodSetup {
    QUrl url;
    QByteArray host;  // " HTTP/1.1\r\nHost: ...\r\napikey: ...\r\n"
    // Accounts the flood may sign in to, all with `password`: the e-mail of the n-th.
    std::function<QByteArray(int n)> accountEmail;
    int accounts = 0;
    QByteArray password;
};

std::vector<std::pair<QByteArray, FloodRun>> sharedQueueCancelFloods(const SignInFloodSetup& setup);
std::vector<std::pair<QByteArray, FloodRun>> tokenSignInFloods(const SignInFloodSetup& setup);

}  // namespace tamvelo::bench
