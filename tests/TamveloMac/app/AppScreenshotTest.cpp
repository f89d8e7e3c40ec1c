// Starts the real program on its own X server and keeps pictures of the launch screen, the
// signed-out screen and, after signing in through the web sign-in window against the backend
// stand-in as a user who has finished onboarding, the signed-in main window in the build tree
// (screenshots/launch.png, signIn.png, signedIn.png and main.png), for people to look at. The test checks that the windows rendered something.
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUuid>
#include <gtest/gtest.h>

#include "support/BackendStandIn.h"
#include "support/ImageChecks.h"

#include <csignal>
#include <unistd.h>

namespace {

using tamvelo::test::distinctColours;

QString withPlistString(QString plist, const QString& key, const QString& value) {
    const QRegularExpression entry(QStringLiteral("(<key>%1</key>\\s*<string>)[^<]*(</string>)").arg(key));
    return plist.replace(entry, QStringLiteral("\\1") + value.toHtmlEscaped() + QStringLiteral("\\2"));
}

// The program reads its configuration beside itself: a link to it in a folder of its own,
// with an Info.plist that names the backend stand-in of this test.
QString stagedApp(const QDir& dir) {
    const QString folder = dir.filePath(QStringLiteral("app"));
    QDir().mkpath(folder);
    const QString program = folder + QStringLiteral("/tamvelo");
    QFile::remove(program);
    if (::link(TAMVELO_APP_PATH, program.toLocal8Bit().constData()) != 0) QFile::copy(QStringLiteral(TAMVELO_APP_PATH), program);
    QFile source(QFileInfo(QStringLiteral(TAMVELO_APP_PATH)).dir().filePath(QStringLiteral("Info.plist")));
    if (!source.open(QIODevice::ReadOnly)) return {};
    QString plist = QString::fromUtf8(source.readAll());
    const auto& standIn = tamvelo::test::BackendStandIn::shared();
    plist = withPlistString(plist, QStringLiteral("SUPABASE_URL"), standIn.url());
    plist = withPlistString(plist, QStringLiteral("SUPABASE_ANON_KEY"), QString::fromUtf8(standIn.anonKey()));
    QFile target(folder + QStringLiteral("/Info.plist"));
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
    target.write(plist.toUtf8());
    return program;
}

TEST(AppScreenshotTest, LaunchSignedOutAndSignedInScreensRender) {
    const QDir dir(QStringLiteral(TAMVELO_SCREENSHOT_DIR));
    QDir().mkpath(dir.path());
    for (const char* name : {"launch.png", "signIn.png", "signedIn.png", "onboarding.png", "main.png"})
        QFile::remove(dir.filePath(name));

    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TAMVELO_SCREENSHOT_DIR", dir.path());
    env.insert("TAMVELO_FIRST_FRAME_MARKER", "1");
    // A fresh user each run, so the signed-in screen is the one a new account sees.
    env.insert("TAMVELO_TEST_SIGN_IN_EMAIL",
               QStringLiteral("screenshot-%1@example.com").arg(QUuid::createUuid().toString(QUuid::Id128).left(12)));
    env.insert("TAMVELO_TEST_SIGN_IN_NAME", "Screenshot User");
    env.insert("TAMVELO_TEST_SIGN_IN_PASSWORD", "screenshot password");
    env.remove("QT_QPA_PLATFORM");  // the X server of the wrapper, not offscreen
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QString program = stagedApp(dir);
    ASSERT_FALSE(program.isEmpty());
    // Signing in keeps the sign-in's code verifier and the session in the keychain: the
    // program gets a Secret Service of its own. The user has been through onboarding before:
    // the program's own preference says so in the fresh configuration folder it is given.
    const QString onboarded = QStringLiteral(
        "mkdir -p \"$XDG_CONFIG_HOME/Tamvelo\" && "
        "printf '[General]\\nhasCompletedOnboarding=true\\n' > \"$XDG_CONFIG_HOME/Tamvelo/Tamvelo.conf\" && exec \"$@\"");
    app.start(QStringLiteral(TAMVELO_KEYRING_WRAPPER),
              {QStringLiteral(TAMVELO_XVFB_WRAPPER), QStringLiteral("/bin/sh"), QStringLiteral("-c"), onboarded,
               QStringLiteral("sh"), program});
    ASSERT_TRUE(app.waitForStarted(10000));

    const QRegularExpression signedInShot(QStringLiteral("screenshot (onboarding|main)\\b"));
    QString output;
    qint64 appPid = 0;
    while (!output.contains(signedInShot) && app.state() == QProcess::Running) {
        if (!app.waitForReadyRead(60000)) break;
        output += QString::fromUtf8(app.readAllStandardOutput());
        const auto match = QRegularExpression("first-frame \\w+ pid=(\\d+)").match(output);
        if (match.hasMatch()) appPid = match.captured(1).toLongLong();
    }
    // Ending the program lets the wrappers stop their servers.
    if (appPid > 0) ::kill(pid_t(appPid), SIGTERM);
    if (!app.waitForFinished(15000)) {
        app.kill();
        app.waitForFinished(5000);
    }
    ASSERT_TRUE(output.contains("first-frame launch")) << output.toStdString();
    ASSERT_TRUE(output.contains("screenshot launch")) << output.toStdString();
    ASSERT_TRUE(output.contains("screenshot signIn")) << output.toStdString();
    const auto signedIn = signedInShot.match(output);
    ASSERT_TRUE(signedIn.hasMatch()) << output.toStdString();
    // Onboarding done, signing in leads straight to the main window.
    EXPECT_EQ(signedIn.captured(1), QStringLiteral("main")) << output.toStdString();
    ASSERT_TRUE(QFile::copy(dir.filePath(signedIn.captured(1) + QStringLiteral(".png")), dir.filePath("signedIn.png")));

    for (const char* name : {"launch.png", "signIn.png", "signedIn.png"}) {
        const QImage image(dir.filePath(name));
        ASSERT_FALSE(image.isNull()) << name;
        EXPECT_EQ(image.size(), QSize(1100, 760)) << name;
        EXPECT_GT(distinctColours(image), 8) << name;
    }
}

}  // namespace
