#include "TamveloServices/KeynoteService.h"

namespace tamvelo {

const PresentationAppProfile& KeynoteService::appProfile() {
    static const PresentationAppProfile profile{
        QStringLiteral("Keynote"),
        QStringLiteral("com.apple.iWork.Keynote"),
        {QStringLiteral("Keynote")},
        {QStringLiteral(" \u2014 Keynote"), QStringLiteral(" - Keynote"), QStringLiteral(".key")},
        QStringLiteral("Keynote"),
        QStringLiteral("Keynote"),
    };
    return profile;
}

KeynoteService::KeynoteService(Workspace& workspace, KeyEventPoster& keys, Clock& clock)
    : PresentationAppDriver(appProfile(), workspace, keys, clock) {}

}  // namespace tamvelo
