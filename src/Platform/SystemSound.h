#pragma once
// The program's short sounds (a rehearsal's pace beeps). They play through the sound device,
// since most desktops keep the bell silent; only where no audio output exists does the
// desktop bell ring instead. GUI thread.
#include <functional>
#include <memory>

class QSoundEffect;

namespace tamvelo {

class SystemSound {
public:
    enum class Route { soundEffect, bell };

    // `hasAudioOutput` tells whether a sound device exists; the system's list of audio outputs
    // unless given.
    explicit SystemSound(std::function<bool()> hasAudioOutput = {});
    ~SystemSound();
    SystemSound(const SystemSound&) = delete;
    SystemSound& operator=(const SystemSound&) = delete;

    // The process's one instance; it lives until the process ends.
    static SystemSound& shared();

    // Where a beep goes now (a device may come or go while the program runs).
    Route route() const;
    void beep();

private:
    std::function<bool()> m_hasAudioOutput;
    std::unique_ptr<QSoundEffect> m_effect;  // made on the first beep through the device
};

}  // namespace tamvelo
