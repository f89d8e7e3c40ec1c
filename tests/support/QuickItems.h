#pragma once
// Finding drawn items in view tests. Rows made by repeaters and lists, and sheets in a window's
// overlay, are children in the visual tree only, so the search follows that tree.
#include <QCoreApplication>
#include <QQuickItem>
#include <QStringList>

namespace tamvelo::test {

inline QQuickItem* findItem(QQuickItem* item, const QString& name) {
    if (item->objectName() == name) return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findItem(child, name)) return found;
    return nullptr;
}

// The texts of the visible text items under `item`, in drawing order.
inline QStringList visibleTexts(QQuickItem* item) {
    QStringList texts;
    if (!item->isVisible()) return texts;
    if (item->inherits("QQuickText")) texts << item->property("text").toString();
    for (QQuickItem* child : item->childItems()) texts += visibleTexts(child);
    return texts;
}

// Lets bindings, animations' first steps and deferred deletions run.
inline void settle() {
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace tamvelo::test
