// Quitting while an import is being drawn, cache batches are being written or the keychain was
// used ends the program normally: no background job or thread outlives its owner, and none
// outlives the application object (and Qt's global pool with it). A job that ignores its stop
// flag cannot hang the quit: the owner ends the process once the quit's one wait is over.
#include "Platform/BackgroundWork.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tamvelo {
namespace {

TEST(QuitWhileWorking, NoBackgroundJobOutlivesTheApplication) {
    struct Case {
        const char* mode;
        int exitCode;
        const char* logged;  // on the error output, when not null
    };
    for (const Case& c : {Case{"render", 0, nullptr}, Case{"cache", 0, nullptr}, Case{"keychain", 0, nullptr},
                          Case{"stuck", BackgroundWork::kOverranStatus, "ignored its stop flag"}}) {
        SCOPED_TRACE(c.mode);
        QTemporaryDir dir;
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // No keychain service answers, and the user's own is out of reach.
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(TAMVELO_QUIT_WHILE_WORKING), {QString::fromLatin1(c.mode), dir.path()});
        ASSERT_TRUE(program.waitForStarted());
        ASSERT_TRUE(program.waitForFinished(300000));
        const QByteArray output = program.readAllStandardOutput();
        const QByteArray errors = program.readAllStandardError();
        EXPECT_TRUE(output.contains("quitting")) << output.constData();
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << errors.constData();
        EXPECT_EQ(program.exitCode(), c.exitCode) << output.constData() << errors.constData();
        if (c.logged) {
            EXPECT_TRUE(errors.contains(c.logged)) << errors.constData();
        }
        // The quit has one deadline, from its stop to the owner's end, and says so once.
        EXPECT_EQ(errors.count("com.tamvelo.BackgroundWork:"), c.logged ? 1 : 0) << errors.constData();
    }
}

}  // namespace
}  // namespace tamvelo
