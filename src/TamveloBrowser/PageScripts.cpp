#include "TamveloBrowser/PageScripts.h"

#include <QFile>

namespace tamvelo::PageScripts {

namespace {

QString readResource(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) qFatal("Missing page script %s", qPrintable(path));
    return QString::fromUtf8(file.readAll());
}

}  // namespace

const QString& bridgeWorldSource() {
    static const QString source = readResource(QStringLiteral(":/qtwebchannel/qwebchannel.js")) + u'\n' +
                                  readResource(QStringLiteral(":/TamveloBrowser/scripts/bridge-channel.js")) + u'\n' +
                                  readResource(QStringLiteral(":/TamveloBrowser/scripts/page-control.js"));
    return source;
}

const QString& pageWorldSource() {
    static const QString source = readResource(QStringLiteral(":/TamveloBrowser/scripts/tvl-relay.js"));
    return source;
}

}  // namespace tamvelo::PageScripts
