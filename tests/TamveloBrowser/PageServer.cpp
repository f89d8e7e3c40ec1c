#include "PageServer.h"

#include <QFile>
#include <QHttpServerResponse>

namespace tamvelo::test {

PageServer::PageServer() {
    m_server.route(QStringLiteral("/<arg>"), [](const QString& name) {
        const QString path = QStringLiteral(TAMVELO_BROWSER_PAGES "/") + name;
        if (name.contains(QLatin1String("..")) || !QFile::exists(path))
            return QHttpServerResponse(QHttpServerResponse::StatusCode::NotFound);
        return QHttpServerResponse::fromFile(path);
    });
    m_port = m_server.listen(QHostAddress::LocalHost, 0);
}

QUrl PageServer::url(const QString& page) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1/%2").arg(m_port).arg(page));
}

}  // namespace tamvelo::test
