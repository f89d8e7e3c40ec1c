#pragma once
// The log handles of presentation control and the built-in viewer: one subsystem, one
// category per owner ("Presentation", "Keynote", "PowerPoint", "Viewer", "Converter").
#include "Platform/Log.h"

namespace tamvelo {

inline Logger serviceLogger(const QString& category) {
    return Logger(QStringLiteral("com.tamvelo.macos"), category);
}

}  // namespace tamvelo
