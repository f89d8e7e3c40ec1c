#pragma once
// Qt 6.4's layouts hold on to a removed child until their next polish and lay it out if anything
// moves them before: a Repeater standing straight in a ColumnLayout, RowLayout or GridLayout
// crashes the program when its model changes at such a moment. Repeated items stand in a
// positioner or a view placed in the layout instead. This finds any Repeater left straight in
// a layout in every window a view test shows, at each frame, and reports it as a QML warning
// at the Repeater's own line, so it fails the test that showed it.
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QQmlInfo>
#include <QQuickItem>
#include <QQuickWindow>

#include <vector>

namespace tamvelo::test {

// The Repeaters under `root` (itself included) whose parent is a Qt Quick layout.
inline void collectRepeatersInLayouts(QQuickItem* root, std::vector<QQuickItem*>& found) {
    if (root->inherits("QQuickRepeater") && root->parentItem() && root->parentItem()->inherits("QQuickLayout"))
        found.push_back(root);
    const QList<QQuickItem*> children = root->childItems();
    for (QQuickItem* child : children) collectRepeatersInLayouts(child, found);
}

// The Qt Quick type an item is made of, as "QQuickColumnLayout", also for a view file standing on it.
inline const char* quickTypeOf(const QObject& object) {
    const QMetaObject* type = object.metaObject();
    while (type->superClass() && !QByteArrayView(type->className()).startsWith("QQuick")) type = type->superClass();
    return type->className();
}

class RepeatersInLayoutsCheck : public QObject {
public:
    RepeatersInLayoutsCheck() { QCoreApplication::instance()->installEventFilter(this); }

    // Reports the ones under `root` not reported yet.
    void check(QQuickItem* root) {
        std::vector<QQuickItem*> found;
        collectRepeatersInLayouts(root, found);
        for (QQuickItem* repeater : found) {
            if (std::find(m_reported.begin(), m_reported.end(), repeater) != m_reported.end()) continue;
            m_reported.emplace_back(repeater);
            qmlWarning(repeater) << "a Repeater stands straight in a " << quickTypeOf(*repeater->parentItem())
                                 << ": put its items in a Column, Row, Flow or Grid, or a ListView, in the layout";
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::UpdateRequest || event->type() == QEvent::Expose) {
            if (auto* window = qobject_cast<QQuickWindow*>(watched)) check(window->contentItem());
        }
        return false;
    }

private:
    std::vector<QPointer<QQuickItem>> m_reported;
};

}  // namespace tamvelo::test
