#include "TamveloMac/browser/BrowserTabStrip.h"

#include <algorithm>

namespace tamvelo::BrowserTabStrip {

int dropPosition(const QList<double>& centres, double x) {
    return int(std::count_if(centres.cbegin(), centres.cend(), [x](double centre) { return centre < x; }));
}

}  // namespace tamvelo::BrowserTabStrip
