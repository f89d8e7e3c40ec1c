// Quitting while an import is being drawn or cache batches are being written ends the program
// normally: no background job outlives the application object (and Qt's global pool with it).
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tamvelo {
namespace {

TEST(QuitWhileWorking, NoBackgroundJobOutlivesTheApplication) {
    for (const char* mode : {"render", "cache"}) {
        SCOPED_TRACE(mode);
        QTemporaryDir dir;
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(TAMVELO_QUIT_WHILE_WORKING), {QString::fromLatin1(mode), dir.path()});
        ASSERT_TRUE(program.waitForStarted());
        ASSERT_TRUE(program.waitForFinished(300000));
        const QByteArray output = program.readAllStandardOutput();
        EXPECT_TRUE(output.contains("quitting")) << output.constData();
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << program.readAllStandardError().constData();
        EXPECT_EQ(program.exitCode(), 0);
    }
}

}  // namespace
}  // namespace tamvelo
