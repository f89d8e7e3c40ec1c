#include "TamveloMac/kit/GreyedControlAccessibility.h"

#include "TamveloMac/kit/ContextMenuTarget.h"

#include <QAccessible>
#include <QtGlobal>

#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
#include <QtQuick/private/qaccessiblequickitem_p.h>
#include <QtQuick/private/qquickitem_p.h>
#endif

namespace tamvelo {

#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
namespace {

class GreyedAwareQuickItemAccessible final : public QAccessibleQuickItem {
public:
    using QAccessibleQuickItem::QAccessibleQuickItem;

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleQuickItem::state();
        if (!item()->isEnabled()) {
            state.disabled = true;
            state.focusable = false;
        }
        return state;
    }
};

// Asked first for each class of an object, from its own class up. Qt Quick's factory serves
// every accessible item at its own class already, so answering there takes nothing from Qt but
// the classes that bring interfaces of their own: a page (Qt Quick Templates), a web view (Qt
// WebEngine) and the kit's context-menu targets (which report their greyed state themselves).
QAccessibleInterface* greyedAwareQuickItemInterface(const QString& className, QObject* object) {
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item || !QQuickItemPrivate::get(item)->isAccessible || qobject_cast<ContextMenuTarget*>(item)) return nullptr;
    if (className == u"QQuickPage" || className == u"QQuickWebEngineView") return nullptr;
    return new GreyedAwareQuickItemAccessible(item);
}

}  // namespace

void installGreyedControlAccessibility() { QAccessible::installFactory(&greyedAwareQuickItemInterface); }
#else
void installGreyedControlAccessibility() {}
#endif

}  // namespace tamvelo
