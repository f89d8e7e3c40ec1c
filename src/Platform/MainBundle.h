#pragma once
// The running program's bundle: the folder that holds the executable, its Info.plist and its
// resources, the way an application bundle keeps them together. Safe on any thread.
#include <QString>

namespace tamvelo {

class PropertyList;

class MainBundle final {
public:
    MainBundle() = delete;

    // The bundle folder: the executable's folder, or the folder set for tests.
    static QString path();
    static QString infoPlistPath();  // <bundle>/Info.plist
    static QString resourcePath();   // <bundle>/Resources
    // The Info.plist as it is on disk now; read again at every call.
    static PropertyList infoDictionary();

    // Makes another folder the bundle; an empty path restores the executable's folder.
    static void setPathForTesting(const QString& path);
};

}  // namespace tamvelo
