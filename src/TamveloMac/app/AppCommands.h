#pragma once
// The main window's menu commands, with Command mapped to Control: the settings command
// (Control-comma) opens the settings inside the main window. GUI thread.
#include <QKeySequence>
#include <QObject>
#include <QString>

namespace tamvelo {

class MacAppState;
class ShellActions;

class AppCommands : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString settingsShortcut READ settingsShortcutText CONSTANT)
    Q_PROPERTY(QString showAppShortcut READ showAppShortcutText CONSTANT)
    Q_PROPERTY(QString quitShortcut READ quitShortcutText CONSTANT)

public:
    AppCommands(MacAppState& appState, ShellActions& shell, QObject* parent = nullptr);

    static QKeySequence settingsShortcut() { return QKeySequence(Qt::CTRL | Qt::Key_Comma); }
    static QKeySequence showAppShortcut() { return QKeySequence(Qt::CTRL | Qt::Key_O); }
    static QKeySequence quitShortcut() { return QKeySequence(Qt::CTRL | Qt::Key_Q); }
    static QString settingsShortcutText() { return settingsShortcut().toString(QKeySequence::PortableText); }
    static QString showAppShortcutText() { return showAppShortcut().toString(QKeySequence::PortableText); }
    static QString quitShortcutText() { return quitShortcut().toString(QKeySequence::PortableText); }

    // Sets `isShowingSettings`; the main window shows the settings inside itself.
    Q_INVOKABLE void showSettings();
    Q_INVOKABLE void showApp();
    Q_INVOKABLE void quit();

private:
    MacAppState& m_appState;
    ShellActions& m_shell;
};

}  // namespace tamvelo
