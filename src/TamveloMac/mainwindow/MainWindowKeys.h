#pragma once
// Who takes the main window's keys: the one frontmost surface. A sheet lies over everything
// (the settings included) and takes every key while it is up; the settings overlay takes them
// over the panes; otherwise the content pane in front has them. Views enable their window-wide
// shortcuts and key handlers only while `holder` names them, so one key never has two takers.
// Published to the views as "WindowKeys". GUI thread.
#include <QObject>
#include <QString>

namespace tamvelo {

class MacAppState;
class MacMainView;

class MainWindowKeys : public QObject {
    Q_OBJECT
    // A sheet's name ("pairingSheet", "joinSessionSheet", "sessionCodeSheet", "handRaiseQueueSheet",
    // "remoteControlSheet", "rehearsalSheet", "sessionHistorySheet"), "settings", or the content pane's name (MainView.contentPane).
    Q_PROPERTY(QString holder READ holder NOTIFY holderChanged)
public:
    MainWindowKeys(MacMainView& view, MacAppState& appState, QObject* parent = nullptr);

    // `openSheet` is empty while no sheet is up.
    static QString holderFor(const QString& openSheet, bool settingsShown, const QString& pane);
    QString holder() const { return m_holder; }

signals:
    void holderChanged();

private:
    QString openSheet() const;
    void update();

    MacMainView& m_view;
    MacAppState& m_appState;
    QString m_holder;
};

}  // namespace tamvelo
