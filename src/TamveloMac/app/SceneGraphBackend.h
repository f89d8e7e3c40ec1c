#pragma once
// Picks how windows are drawn before the first one exists. Without a GPU (no DRI render
// node), OpenGL would run on a CPU rasteriser that compiles shaders at every start; the scene
// graph's own software renderer draws this interface faster. An explicit choice in the
// environment (QT_QUICK_BACKEND, QSG_RHI_BACKEND) always wins.
#include <QString>

namespace tamvelo {

class SceneGraphBackend {
public:
    SceneGraphBackend() = delete;

    // Whether the software renderer should be used, given the environment and the machine.
    static bool prefersSoftware(bool environmentChose, bool hasRenderNode);
    static bool hasRenderNode(const QString& driFolder = QStringLiteral("/dev/dri"));
    // Applies the choice; call before the first window is created.
    static void chooseBeforeFirstWindow();
};

}  // namespace tamvelo
