#pragma once
// A display the built-in viewer can present on, as the window host reports it.
#include <QRect>
#include <QString>

namespace tamvelo {

struct ViewerScreen {
    QString name;  // the display's own name, unique among connected displays
    QRect frame;   // in the desktop's coordinates

    friend bool operator==(const ViewerScreen&, const ViewerScreen&) = default;
};

}  // namespace tamvelo
