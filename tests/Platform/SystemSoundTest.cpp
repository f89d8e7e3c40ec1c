// The program's beeps: through the sound device whenever one exists (most desktops keep the
// bell silent), the desktop bell only without one; and the beep itself is built in.
#include "Platform/SystemSound.h"

#include <QFile>
#include <gtest/gtest.h>

namespace tamvelo {
namespace {

TEST(SystemSoundTest, ABeepGoesToTheSoundDeviceAndToTheBellOnlyWithoutOne) {
    EXPECT_EQ(SystemSound([] { return true; }).route(), SystemSound::Route::soundEffect);
    EXPECT_EQ(SystemSound([] { return false; }).route(), SystemSound::Route::bell);

    // A device that comes while the program runs is used from then on.
    bool hasDevice = false;
    SystemSound sound([&] { return hasDevice; });
    EXPECT_EQ(sound.route(), SystemSound::Route::bell);
    hasDevice = true;
    EXPECT_EQ(sound.route(), SystemSound::Route::soundEffect);

    SystemSound([] { return false; }).beep();  // no display here: nothing rings, nothing fails
}

TEST(SystemSoundTest, TheBeepIsAShortWaveSoundInsideTheProgram) {
    QFile file(QStringLiteral(":/sounds/beep.wav"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    EXPECT_TRUE(data.startsWith("RIFF"));
    EXPECT_EQ(data.mid(8, 4), "WAVE");
    EXPECT_LT(data.size(), 64 * 1024);
}

}  // namespace
}  // namespace tamvelo
