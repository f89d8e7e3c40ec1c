#pragma once
// A network reply owned by the coroutine that awaits it. The await resumes from inside the
// reply's finished() signal, while the reply is still emitting it, so the reply is released
// with deleteLater, never deleted directly.
#include <QNetworkReply>
#include <memory>

namespace tamvelo {

struct DeleteReplyLater {
    void operator()(QNetworkReply* reply) const {
        if (reply) reply->deleteLater();
    }
};

using OwnedReply = std::unique_ptr<QNetworkReply, DeleteReplyLater>;

}  // namespace tamvelo
