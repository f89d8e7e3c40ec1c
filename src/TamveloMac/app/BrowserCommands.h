#pragma once
// The browser's menu commands (new tab, close tab, reload; back and forward), with Command
// mapped to Control. They act on the tab manager the frontmost browser screen publishes
// (FocusedValues), read when a command is chosen; with none published they are disabled.
// GUI thread.
#include <QKeySequence>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>

namespace tamvelo {

class FocusedValues;
class WebViewService;

class BrowserCommands : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool canNewTab READ canNewTab NOTIFY changed)
    Q_PROPERTY(bool canCloseTab READ canCloseTab NOTIFY changed)
    Q_PROPERTY(bool canReload READ canReload NOTIFY changed)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY changed)
    Q_PROPERTY(bool canGoForward READ canGoForward NOTIFY changed)
    Q_PROPERTY(QString newTabShortcut READ newTabShortcutText CONSTANT)
    Q_PROPERTY(QString closeTabShortcut READ closeTabShortcutText CONSTANT)
    Q_PROPERTY(QString reloadShortcut READ reloadShortcutText CONSTANT)
    Q_PROPERTY(QString backShortcut READ backShortcutText CONSTANT)
    Q_PROPERTY(QString forwardShortcut READ forwardShortcutText CONSTANT)
public:
    // One menu item: its title key, key equivalent and whether it can be chosen now.
    struct Item {
        QString titleKey;  // empty for a separator
        QKeySequence shortcut;
        bool enabled = false;
        bool operator==(const Item&) const = default;
    };

    explicit BrowserCommands(FocusedValues& values, QObject* parent = nullptr);

    bool canNewTab() const;
    bool canCloseTab() const;
    bool canReload() const;
    bool canGoBack() const;
    bool canGoForward() const;
    // The File-menu group, then the View-menu group, in menu order.
    QList<Item> fileItems() const;
    QList<Item> viewItems() const;

    Q_INVOKABLE void newTab();
    Q_INVOKABLE void closeTab();
    Q_INVOKABLE void reload();
    Q_INVOKABLE void goBack();
    Q_INVOKABLE void goForward();

    static QKeySequence newTabShortcut() { return QKeySequence(Qt::CTRL | Qt::Key_T); }
    static QKeySequence closeTabShortcut() { return QKeySequence(Qt::CTRL | Qt::Key_W); }
    static QKeySequence reloadShortcut() { return QKeySequence(Qt::CTRL | Qt::Key_R); }
    static QKeySequence backShortcut() { return QKeySequence(Qt::CTRL | Qt::Key_BracketLeft); }
    static QKeySequence forwardShortcut() { return QKeySequence(Qt::CTRL | Qt::Key_BracketRight); }

signals:
    void changed();

private:
    static QString text(const QKeySequence& sequence) { return sequence.toString(QKeySequence::PortableText); }
    QString newTabShortcutText() const { return text(newTabShortcut()); }
    QString closeTabShortcutText() const { return text(closeTabShortcut()); }
    QString reloadShortcutText() const { return text(reloadShortcut()); }
    QString backShortcutText() const { return text(backShortcut()); }
    QString forwardShortcutText() const { return text(forwardShortcut()); }
    WebViewService* activeService() const;
    // Follows the published tab manager and its active tab, so the enabled states stay current.
    void follow();

    FocusedValues& m_values;
    QList<QMetaObject::Connection> m_following;
};

}  // namespace tamvelo
