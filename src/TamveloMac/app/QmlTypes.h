#pragma once
// The application's QML module: where its views live, and the one registration of the C++ types
// they create or name. The program and every view test prepare their engine here before loading
// a view, so what a test loads is what the program shows.
#include <QString>
#include <QUrl>

class QQmlEngine;

namespace tamvelo::QmlTypes {

// "qrc:/Tamvelo/": each feature's views lie in a folder below it.
QUrl viewsRoot();
// A view by its path below the root, e.g. view("kit/AlertWindow.qml").
QUrl view(const QString& path);
// The module's import path, its types (registered once per process) and the symbol images.
void prepare(QQmlEngine& engine);

}  // namespace tamvelo::QmlTypes
