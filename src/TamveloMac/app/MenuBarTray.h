#pragma once
// The menu-bar extra on Linux: a system tray icon whose menu is rebuilt from the menu-bar
// rows. Shown only while the preference is on and a tray host exists.
#include <QObject>
#include <memory>

class QMenu;
class QSystemTrayIcon;

namespace tamvelo {

class MenuBarModel;

class MenuBarTray : public QObject {
    Q_OBJECT
public:
    explicit MenuBarTray(MenuBarModel& model, QObject* parent = nullptr);
    ~MenuBarTray() override;

    static bool isAvailable();
    void setVisible(bool visible);

private:
    void rebuild();

    MenuBarModel& m_model;
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QSystemTrayIcon> m_icon;
};

}  // namespace tamvelo
