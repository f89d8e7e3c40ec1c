#pragma once
// The method names of the TVL protocol, compared by exact, case-sensitive equality.
#include <QString>

namespace tamvelo::TVLMethod {

inline const QString initialize = QStringLiteral("tvl/initialize");
inline const QString shutdown = QStringLiteral("tvl/shutdown");
inline const QString next = QStringLiteral("navigation/next");
inline const QString previous = QStringLiteral("navigation/previous");
inline const QString gotoSlide = QStringLiteral("navigation/goto");  // `goto` is a C++ keyword
inline const QString gotoSection = QStringLiteral("navigation/gotoSection");
inline const QString stateChanged = QStringLiteral("state/changed");
inline const QString start = QStringLiteral("lifecycle/start");
inline const QString stop = QStringLiteral("lifecycle/stop");
inline const QString pause = QStringLiteral("lifecycle/pause");
inline const QString resume = QStringLiteral("lifecycle/resume");
inline const QString blackout = QStringLiteral("display/blackout");
inline const QString whiteout = QStringLiteral("display/whiteout");
inline const QString normal = QStringLiteral("display/normal");
inline const QString notes = QStringLiteral("content/notes");
inline const QString metadata = QStringLiteral("content/metadata");
inline const QString sections = QStringLiteral("content/sections");
inline const QString timerElapsed = QStringLiteral("timer/elapsed");
inline const QString previewNext = QStringLiteral("preview/next");
inline const QString paceSection = QStringLiteral("pace/section");
inline const QString capabilitiesUpdated = QStringLiteral("capabilities/updated");

}  // namespace tamvelo::TVLMethod
