#pragma once
// An item with a context menu (a library row, card or folder). Besides the secondary click its
// view passes on, the Menu key and Shift+F10 ask for the menu while the item has the keyboard,
// and assistive technologies find a show-menu action on it next to its press and focus actions.
// They read it as its Accessible attached properties say (role, name, description, selection,
// the press action), and see the accessible items inside it as its children.
#include <QPointF>
#include <QQuickItem>

namespace tamvelo {

class ContextMenuTarget : public QQuickItem {
    Q_OBJECT
public:
    explicit ContextMenuTarget(QQuickItem* parent = nullptr);

    // Where a menu asked for without the pointer opens: the item's centre.
    QPointF menuPosition() const { return {width() / 2, height() / 2}; }
    // The Menu key and Shift+F10 ask for the menu; a screen reader's action does too.
    Q_INVOKABLE void requestMenu() { emit menuRequested(menuPosition()); }

signals:
    // Opens the menu at `position`, in the item's coordinates.
    void menuRequested(QPointF position);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace tamvelo
