#pragma once
// Starting the program when the user logs in: an XDG autostart entry
// ("<config>/autostart/tamvelo.desktop") that runs the program at its real path. GUI thread.
#include <QString>
#include <optional>

namespace tamvelo {

class LoginItem {
public:
    // The user's autostart folder and the running program.
    LoginItem();
    LoginItem(QString autostartFolder, QString programPath);

    // Writes (atomically) or removes the entry; the reason when it could not.
    std::optional<QString> setEnabled(bool enabled) const;
    bool isEnabled() const;
    QString entryPath() const;
    // The entry's text: `Exec` holds the program path quoted as the desktop-entry rules ask.
    static QByteArray entry(const QString& programPath);

private:
    QString m_folder;
    QString m_program;
};

}  // namespace tamvelo
