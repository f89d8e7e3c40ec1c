#pragma once
// What the control service needs of a presentation application it does not control through
// any document interface (Keynote, PowerPoint): finding it among the running applications,
// the open presentation's name from its window title, and key strokes into it. Keys go only
// to the application itself: when it is not running or not frontmost when a key is due,
// nothing more is sent. Main thread only.
#include "Platform/CancellationToken.h"
#include "Platform/Log.h"
#include "Platform/VirtualKeyCode.h"
#include "Platform/Workspace.h"

#include <QCoroTask>
#include <QStringList>
#include <optional>

namespace tamvelo {

class Clock;
class KeyEventPoster;

// What tells one application apart from the other.
struct PresentationAppProfile {
    QString displayName;        // as detection logs it
    QString bundleIdentifier;   // compared exactly, case-sensitively
    QStringList placeholderWindowNames;  // window names that stand for no presentation
    QStringList removedTitleParts;       // removed everywhere from a title, in this order
    QString fallbackName;       // when no presentation window is found
    QString logCategory;
};

class PresentationAppDriver {
public:
    PresentationAppDriver(PresentationAppProfile profile, Workspace& workspace, KeyEventPoster& keys,
                          Clock& clock);
    virtual ~PresentationAppDriver() = default;
    PresentationAppDriver(const PresentationAppDriver&) = delete;
    PresentationAppDriver& operator=(const PresentationAppDriver&) = delete;

    const PresentationAppProfile& profile() const { return m_profile; }
    const Logger& logger() const { return m_logger; }
    const std::optional<QString>& lastError() const { return m_lastError; }

    // The first running application with the profile's identifier.
    std::optional<RunningApplication> findRunningApp() const;
    // None when the application is not running; else the name from the first of its
    // on-screen windows that names a presentation, or the fallback name. Clears lastError.
    std::optional<QString> readPresentationName();
    // Activates the application, waits 100 ms and types the decimal digits of `slide` (50 ms
    // after each), then Return. False, with the rest unsent, when the application is not
    // running, stops being frontmost, or a key is refused.
    // Both key commands end with CancellationError at their next wait once `token` is
    // cancelled, and then touch neither the workspace nor the key poster again (a held key
    // is released from the cancel, see sendKeyEvent).
    QCoro::Task<bool> goToSlide(qint64 slide, CancellationToken token = CancellationToken());
    // Activates the application, waits 100 ms and sends one key with its modifiers when the
    // application is then frontmost.
    QCoro::Task<bool> sendKeyCommand(VirtualKeyCode key, KeyEventFlags flags,
                                     CancellationToken token = CancellationToken());

    // The presentation name in a window title (the profile's removals applied).
    static QString nameFromTitle(const QString& title, const PresentationAppProfile& profile);

private:
    bool isFrontmost(std::int32_t processIdentifier, const char* what) const;
    QCoro::Task<std::optional<RunningApplication>> activateAndWait(const char* what, CancellationToken token);

    PresentationAppProfile m_profile;
    Workspace& m_workspace;
    KeyEventPoster& m_keys;
    Clock& m_clock;
    Logger m_logger;
    std::optional<QString> m_lastError;
};

}  // namespace tamvelo
