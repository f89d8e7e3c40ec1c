#pragma once
// The built-in viewer's converter of presentation files. It only holds its configuration:
// nothing converts files yet, the viewer imports them itself.
#include "Platform/Log.h"

namespace tamvelo {

class PresentationConverter {
public:
    PresentationConverter();

    const Logger& logger() const { return m_logger; }
    double timeout() const { return m_timeout; }  // seconds

private:
    Logger m_logger;
    double m_timeout = 30.0;
};

}  // namespace tamvelo
