#include "Platform/OpenPanelFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tamvelo {

QString openPanelFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

}  // namespace tamvelo
