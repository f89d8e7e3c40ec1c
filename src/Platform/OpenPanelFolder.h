#pragma once
// Where the program's open dialogs start: the user's documents folder, or the home folder when
// there is none (never the folder the program runs in).
#include <QString>

namespace tamvelo {

QString openPanelFolder();

}  // namespace tamvelo
