#pragma once
// Finds a resource bundle folder by name. The places searched, in order: the main bundle's
// resource folder, the resources compiled into the program (":/"), the main bundle folder.
// The first place holding a folder of that name wins. Each name is located once per process;
// later calls return the same answer. Safe on any thread.
#include <QString>
#include <optional>

namespace tamvelo {

std::optional<QString> locateResourceBundle(const QString& name);

}  // namespace tamvelo
