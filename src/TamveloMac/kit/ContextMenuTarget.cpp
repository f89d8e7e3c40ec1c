#include "TamveloMac/kit/ContextMenuTarget.h"

#include <QAccessibleObject>
#include <QKeyEvent>
#include <QQuickWindow>
#include <algorithm>
#include <mutex>

namespace tamvelo {
namespace {

// The item's Accessible attached object, made by QML when the item sets any of its properties.
QObject* accessibleAttached(const QQuickItem* item) {
    for (QObject* child : item->children())
        if (child->inherits("QQuickAccessibleAttached")) return child;
    return nullptr;
}

// The accessible items inside `item`, nearest first: an item without an interface of its own
// lends its place to its children, as Qt Quick counts them.
void collectAccessibleChildren(const QQuickItem* item, QList<QQuickItem*>& found) {
    for (QQuickItem* child : item->childItems()) {
        if (QAccessible::queryAccessibleInterface(child)) found << child;
        else collectAccessibleChildren(child, found);
    }
}

// Qt Quick's own interface for an item, with the show-menu action that its attached properties
// cannot offer; geometry, state and the tree follow Qt Quick's rules.
class ContextMenuTargetAccessible : public QAccessibleObject, public QAccessibleActionInterface {
public:
    explicit ContextMenuTargetAccessible(ContextMenuTarget* item) : QAccessibleObject(item) {}

    ContextMenuTarget* item() const { return static_cast<ContextMenuTarget*>(object()); }
    QObject* attached() const { return accessibleAttached(item()); }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
        return QAccessibleObject::interface_cast(type);
    }

    QWindow* window() const override { return item()->window(); }

    QAccessibleInterface* parent() const override {
        QQuickWindow* window = item()->window();
        for (QQuickItem* up = item()->parentItem(); up; up = up->parentItem()) {
            if (window && up == window->contentItem()) return QAccessible::queryAccessibleInterface(window);
            if (QAccessibleInterface* found = QAccessible::queryAccessibleInterface(up)) return found;
        }
        return nullptr;
    }

    QList<QQuickItem*> children() const {
        QList<QQuickItem*> found;
        collectAccessibleChildren(item(), found);
        return found;
    }
    int childCount() const override { return int(children().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QQuickItem*> list = children();
        return index >= 0 && index < list.size() ? QAccessible::queryAccessibleInterface(list.at(index)) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child ? int(children().indexOf(qobject_cast<QQuickItem*>(child->object()))) : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        QList<QQuickItem*> list = children();
        // Topmost first, as the items are drawn.
        std::stable_sort(list.begin(), list.end(), [](QQuickItem* a, QQuickItem* b) { return a->z() > b->z(); });
        for (QQuickItem* kid : list) {
            QAccessibleInterface* kidInterface = QAccessible::queryAccessibleInterface(kid);
            if (QAccessibleInterface* inner = kidInterface->childAt(x, y)) return inner;
            if (!kidInterface->state().invisible && kidInterface->rect().contains(x, y)) return kidInterface;
        }
        return nullptr;
    }

    QString text(QAccessible::Text kind) const override {
        const QObject* properties = attached();
        if (!properties) return {};
        if (kind == QAccessible::Name) return properties->property("name").toString();
        if (kind == QAccessible::Description) return properties->property("description").toString();
        return {};
    }
    QAccessible::Role role() const override {
        const QObject* properties = attached();
        const auto role = properties ? QAccessible::Role(properties->property("role").toInt()) : QAccessible::NoRole;
        return role == QAccessible::NoRole ? QAccessible::Client : role;
    }

    QRect rect() const override {
        const QQuickItem* shown = item();
        if (!shown->window() || !shown->isVisible() || qFuzzyIsNull(shown->opacity())) return {};
        const QPoint origin = shown->window()->mapToGlobal(shown->mapToScene(QPointF(0, 0)).toPoint());
        return QRect(origin, QSize(int(shown->width()), int(shown->height())));
    }
    QAccessible::State state() const override {
        QAccessible::State state;
        const QQuickItem* shown = item();
        const QQuickWindow* window = shown->window();
        const QRect area = rect();
        if (area.isNull() || !window || !window->isVisible()) state.invisible = true;
        if (window && !QRect(window->mapToGlobal(QPoint(0, 0)), window->size()).intersects(area)) state.offscreen = true;
        if (const QObject* properties = attached()) {
            state.selectable = properties->property("selectable").toBool();
            state.selected = properties->property("selected").toBool();
        }
        state.focusable = true;
        state.focused = shown->hasActiveFocus();
        if (!shown->isEnabled()) {
            state.focusable = false;
            state.disabled = true;
        }
        return state;
    }

    QStringList actionNames() const override {
        return {pressAction(), showMenuAction(), setFocusAction()};
    }
    void doAction(const QString& name) override {
        if (!item()->isEnabled()) return;
        if (name == pressAction()) {
            if (QObject* properties = attached()) QMetaObject::invokeMethod(properties, "pressAction");
        } else if (name == showMenuAction()) {
            item()->requestMenu();
        } else if (name == setFocusAction()) {
            item()->forceActiveFocus(Qt::OtherFocusReason);
        }
    }
    QStringList keyBindingsForAction(const QString& name) const override {
        if (name == showMenuAction()) return {QStringLiteral("Shift+F10")};
        return {};
    }
};

QAccessibleInterface* contextMenuTargetInterface(const QString&, QObject* object) {
    auto* target = qobject_cast<ContextMenuTarget*>(object);
    if (!target || !accessibleAttached(target)) return nullptr;
    if (accessibleAttached(target)->property("ignored").toBool()) return nullptr;
    return new ContextMenuTargetAccessible(target);
}

}  // namespace

ContextMenuTarget::ContextMenuTarget(QQuickItem* parent) : QQuickItem(parent) {
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(&contextMenuTargetInterface); });
}

void ContextMenuTarget::keyPressEvent(QKeyEvent* event) {
    const bool menuKey = event->key() == Qt::Key_Menu && !(event->modifiers() & ~Qt::KeypadModifier);
    const bool shiftF10 = event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier;
    if (!menuKey && !shiftF10) {
        QQuickItem::keyPressEvent(event);
        return;
    }
    event->accept();
    requestMenu();
}

}  // namespace tamvelo
