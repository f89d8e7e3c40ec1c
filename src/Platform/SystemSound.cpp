#include "Platform/SystemSound.h"

#include "Platform/X11Connection.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>
#include <X11/Xlib.h>

namespace tamvelo {

namespace {

bool systemHasAudioOutput() { return !QMediaDevices::audioOutputs().isEmpty(); }

// Without a display nothing rings and nothing fails.
void ringDesktopBell() {
    if (const auto connection = X11Connection::open()) {
        connection->run([](Display* display) {
            XBell(display, 0);
            XFlush(display);
        });
    }
}

}  // namespace

SystemSound::SystemSound(std::function<bool()> hasAudioOutput)
    : m_hasAudioOutput(hasAudioOutput ? std::move(hasAudioOutput) : systemHasAudioOutput) {}

SystemSound::~SystemSound() = default;

SystemSound& SystemSound::shared() {
    // Never destroyed: a sound effect must not outlive the application object it plays through.
    static SystemSound* const sound = new SystemSound;
    return *sound;
}

SystemSound::Route SystemSound::route() const { return m_hasAudioOutput() ? Route::soundEffect : Route::bell; }

void SystemSound::beep() {
    if (route() == Route::bell) {
        ringDesktopBell();
        return;
    }
    if (!m_effect) {
        m_effect = std::make_unique<QSoundEffect>();
        m_effect->setSource(QUrl(QStringLiteral("qrc:/sounds/beep.wav")));
    }
    // A beep asked for while the file still loads plays once it has loaded.
    m_effect->play();
}

}  // namespace tamvelo
