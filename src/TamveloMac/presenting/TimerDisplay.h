#pragma once
// The elapsed-time pill's text and metrics. Counting time is the caller's business; this only
// formats a value and sizes the pill.
#include <QString>

namespace tamvelo {

class TimerDisplay {
public:
    enum class Size { Small, Medium, Large };
    struct Metrics {
        QString fontToken;  // a TamveloTheme font token
        int dotDiameter = 0;
        int ringDiameter = 0;
        bool operator==(const Metrics&) const = default;
    };

    // "MM:SS" under an hour, "H:MM:SS" from one hour on; whole seconds, truncated. A negative
    // or not-a-number value shows as zero; a value beyond the largest whole number of seconds
    // shows that largest number.
    static QString formattedTime(double seconds);
    static Metrics metrics(Size size);
};

}  // namespace tamvelo
