#include "TamveloServices/PowerPointService.h"

namespace tamvelo {

const PresentationAppProfile& PowerPointService::appProfile() {
    static const PresentationAppProfile profile{
        QStringLiteral("PowerPoint"),
        QStringLiteral("com.microsoft.Powerpoint"),
        {QStringLiteral("Microsoft PowerPoint"), QStringLiteral("PowerPoint")},
        {QStringLiteral(" \u2014 PowerPoint"), QStringLiteral(" \u2014 Microsoft PowerPoint"),
         QStringLiteral(" - PowerPoint"), QStringLiteral(" - Microsoft PowerPoint"), QStringLiteral(".pptx"),
         QStringLiteral(".ppt")},
        QStringLiteral("PowerPoint"),
        QStringLiteral("PowerPoint"),
    };
    return profile;
}

PowerPointService::PowerPointService(Workspace& workspace, KeyEventPoster& keys, Clock& clock)
    : PresentationAppDriver(appProfile(), workspace, keys, clock) {}

}  // namespace tamvelo
