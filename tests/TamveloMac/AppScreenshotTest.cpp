// Starts the real program on its own X server and keeps pictures of the launch screen and the
// signed-out screen in the build tree (screenshots/launch.png, screenshots/signIn.png), for
// people to look at. The test checks that both windows rendered something.
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

#include <csignal>

namespace {

// Distinct colours in a sparse grid over the picture: a blank window has one or two.
int distinctColours(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7) colours.insert(image.pixel(x, y));
    return int(colours.size());
}

TEST(AppScreenshotTest, LaunchAndSignedOutScreensRender) {
    const QDir dir(QStringLiteral(TAMVELO_SCREENSHOT_DIR));
    QDir().mkpath(dir.path());
    for (const char* name : {"launch.png", "signIn.png"}) QFile::remove(dir.filePath(name));

    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TAMVELO_SCREENSHOT_DIR", dir.path());
    env.insert("TAMVELO_FIRST_FRAME_MARKER", "1");
    env.remove("QT_QPA_PLATFORM");  // the X server of the wrapper, not offscreen
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    app.start(QStringLiteral(TAMVELO_XVFB_WRAPPER), {QStringLiteral(TAMVELO_APP_PATH)});
    ASSERT_TRUE(app.waitForStarted(10000));

    QString output;
    qint64 appPid = 0;
    while (!output.contains("screenshot signIn") && app.state() == QProcess::Running) {
        if (!app.waitForReadyRead(30000)) break;
        output += QString::fromUtf8(app.readAllStandardOutput());
        const auto match = QRegularExpression("first-frame \\w+ pid=(\\d+)").match(output);
        if (match.hasMatch()) appPid = match.captured(1).toLongLong();
    }
    // Ending the program lets the wrapper stop its X server.
    if (appPid > 0) ::kill(pid_t(appPid), SIGTERM);
    if (!app.waitForFinished(15000)) {
        app.kill();
        app.waitForFinished(5000);
    }
    ASSERT_TRUE(output.contains("first-frame launch")) << output.toStdString();
    ASSERT_TRUE(output.contains("screenshot launch")) << output.toStdString();
    ASSERT_TRUE(output.contains("screenshot signIn")) << output.toStdString();

    for (const char* name : {"launch.png", "signIn.png"}) {
        const QImage image(dir.filePath(name));
        ASSERT_FALSE(image.isNull()) << name;
        EXPECT_EQ(image.size(), QSize(1100, 760)) << name;
        EXPECT_GT(distinctColours(image), 8) << name;
    }
}

}  // namespace
