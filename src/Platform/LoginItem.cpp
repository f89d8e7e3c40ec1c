#include "Platform/LoginItem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace tamvelo {

namespace {

// A desktop entry's Exec argument: in double quotes with ", `, $ and \ escaped, and % doubled
// (field codes); the whole value is then a string, whose own escape doubles the backslashes.
QString quotedExecArgument(const QString& path) {
    QString quoted;
    for (const QChar c : path) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') quoted += u'\\';
        if (c == u'%') quoted += u'%';
        quoted += c;
    }
    quoted = u'"' + quoted + u'"';
    return quoted.replace(u'\\', QStringLiteral("\\\\"));
}

}  // namespace

LoginItem::LoginItem()
    : LoginItem(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart"),
                QCoreApplication::applicationFilePath()) {}

LoginItem::LoginItem(QString autostartFolder, QString programPath)
    : m_folder(std::move(autostartFolder)), m_program(std::move(programPath)) {}

QString LoginItem::entryPath() const { return m_folder + QStringLiteral("/tamvelo.desktop"); }

bool LoginItem::isEnabled() const { return QFile::exists(entryPath()); }

QByteArray LoginItem::entry(const QString& programPath) {
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=Tamvelo\nExec=") +
                   quotedExecArgument(programPath) + QStringLiteral("\nTerminal=false\nX-GNOME-Autostart-enabled=true\n");
    return text.toUtf8();
}

std::optional<QString> LoginItem::setEnabled(bool enabled) const {
    if (!enabled) {
        QFile file(entryPath());
        if (file.exists() && !file.remove()) return file.errorString();
        return std::nullopt;
    }
    if (m_program.isEmpty()) return QStringLiteral("The program's path is unknown.");
    if (!QDir().mkpath(m_folder)) return QStringLiteral("The autostart folder cannot be made.");
    QSaveFile file(entryPath());
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    file.write(entry(m_program));
    if (!file.commit()) return file.errorString();
    return std::nullopt;
}

}  // namespace tamvelo
