#include "TamveloMac/app/MenuBarTray.h"

#include "TamveloMac/app/MenuBarModel.h"
#include "TamveloMac/kit/SymbolIconSet.h"

#include <QFile>
#include <QMenu>
#include <QPalette>
#include <QSystemTrayIcon>

namespace tamvelo {

namespace {

QIcon symbolIcon(const QString& name) {
    if (name.isEmpty()) return {};
    const QImage image = SymbolIconSet::render(name, QSize(32, 32), QPalette().color(QPalette::WindowText));
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

// The title with its second line, as one plain menu text; "&" would otherwise mark a mnemonic.
QString menuText(const QString& title, const QString& second) {
    QString text = title;
    if (!second.isEmpty()) text += QStringLiteral(" \u2014 ") + second;
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

MenuBarTray::MenuBarTray(MenuBarModel& model, QObject* parent)
    : QObject(parent), m_model(model), m_menu(std::make_unique<QMenu>()) {
    // Drawn in the text colour, the way other items of the panel are tinted.
    QFile artwork(QStringLiteral(":/assets/MenuBarIcon.svg"));
    const QByteArray svg = artwork.open(QIODevice::ReadOnly) ? artwork.readAll() : QByteArray();
    const QImage image = SymbolIconSet::renderSvg(svg, QSize(44, 44), QPalette().color(QPalette::WindowText));
    m_icon = std::make_unique<QSystemTrayIcon>(QIcon(QPixmap::fromImage(image)));
    m_icon->setContextMenu(m_menu.get());
    connect(&m_model, &MenuBarModel::rowsChanged, this, &MenuBarTray::rebuild);
    rebuild();
}

MenuBarTray::~MenuBarTray() = default;

bool MenuBarTray::isAvailable() { return QSystemTrayIcon::isSystemTrayAvailable(); }

void MenuBarTray::setVisible(bool visible) { m_icon->setVisible(visible && isAvailable()); }

void MenuBarTray::rebuild() {
    using Kind = MenuBarRow::Kind;
    m_menu->clear();
    for (const MenuBarRow& row : m_model.rows()) {
        if (row.kind == Kind::Divider) {
            m_menu->addSeparator();
            continue;
        }
        if (row.kind == Kind::RecentPresentations) {
            QMenu* submenu = m_menu->addMenu(symbolIcon(row.icon), menuText(row.title, {}));
            for (const auto& entry : row.entries) {
                submenu->addAction(menuText(entry.name, {}), this, [this] { m_model.trigger(Kind::RecentPresentations); });
            }
            continue;
        }
        QString second = row.subtitle;
        if (!row.detail.isEmpty()) second += (second.isEmpty() ? QString() : QStringLiteral(" \u00b7 ")) + row.detail;
        QAction* action = m_menu->addAction(symbolIcon(row.icon), menuText(row.title, second));
        action->setEnabled(row.enabled);
        action->setShortcut(row.shortcut);
        action->setShortcutVisibleInContextMenu(true);
        const Kind kind = row.kind;
        connect(action, &QAction::triggered, this, [this, kind] { m_model.trigger(kind); });
    }
}

}  // namespace tamvelo
