#pragma once
// Whether an application is a web browser, for decks shown in another application's browser
// window. Whole identifiers and program names are compared, never parts of them, so an
// application whose name merely contains a browser's name is not taken for one.
#include "Platform/Workspace.h"

namespace tamvelo {

bool isWebBrowser(const RunningApplication& application);

}  // namespace tamvelo
