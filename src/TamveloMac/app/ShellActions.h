#pragma once
// What the shell's commands ask of the running application; the application implements it
// over its windows, tests record the calls.
namespace tamvelo {

class ShellActions {
public:
    virtual ~ShellActions() = default;
    // Activates the application and brings the main window forward (showing it again when
    // it was closed).
    virtual void bringMainWindowToFront() = 0;
    virtual void showAbout() = 0;
    virtual void quit() = 0;
};

}  // namespace tamvelo
