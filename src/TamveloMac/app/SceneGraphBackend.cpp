#include "TamveloMac/app/SceneGraphBackend.h"

#include <QDir>
#include <QQuickWindow>

namespace tamvelo {

bool SceneGraphBackend::prefersSoftware(bool environmentChose, bool hasRenderNode) {
    return !environmentChose && !hasRenderNode;
}

bool SceneGraphBackend::hasRenderNode(const QString& driFolder) {
    return !QDir(driFolder).entryList({QStringLiteral("renderD*")}, QDir::System | QDir::Files).isEmpty();
}

void SceneGraphBackend::chooseBeforeFirstWindow() {
    const bool environmentChose =
        qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QSG_RHI_BACKEND");
    if (prefersSoftware(environmentChose, hasRenderNode()))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

}  // namespace tamvelo
