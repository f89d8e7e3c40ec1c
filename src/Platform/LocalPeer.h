#pragma once
// Who is at the other end of a local socket, and folders only this user can reach: the
// stand-ins for the per-user runtime folder and peer checks of the desktop.
#include <QString>
#include <QtGlobal>
#include <optional>

namespace tamvelo {

class LocalPeer {
public:
    // The user id of the process at the other end of a connected Unix socket.
    static std::optional<uint> userId(qintptr descriptor);
    // Whether `path` is a folder itself (not a link) owned by this user that nobody else may
    // enter, list or write.
    static bool isPrivateFolder(const QString& path);
    // $XDG_RUNTIME_DIR when it is private; otherwise "tamvelo-<uid>" in the temporary folder,
    // made with mode 0700 when missing. Empty when neither can be trusted.
    static QString privateRuntimeFolder();
};

}  // namespace tamvelo
