// The X11 stand-ins where no X11 display can be reached: untrusted, empty, inert.
#include "Platform/X11Connection.h"
#include "Platform/X11KeyEventPoster.h"
#include "Platform/X11Workspace.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace tamvelo;

namespace {

TEST(X11PlatformNoDisplayTest, UnreachableDisplayOpensNothing) {
    EXPECT_EQ(X11Connection::open(":65000"), nullptr);
}

TEST(X11PlatformNoDisplayTest, KeyPosterIsUntrustedAndPostsNothing) {
    X11KeyEventPoster poster(nullptr);
    EXPECT_FALSE(poster.isTrusted());
    EXPECT_FALSE(poster.canPost(VirtualKey::rightArrow));
    EXPECT_FALSE(poster.post(VirtualKey::rightArrow, 0, KeyDirection::down));
    EXPECT_FALSE(poster.post(VirtualKey::returnKey, KeyEventFlag::command, KeyDirection::up));
}

TEST(X11PlatformNoDisplayTest, WorkspaceIsEmptyAndActivatesNothing) {
    X11Workspace workspace(nullptr);
    EXPECT_TRUE(workspace.runningApplications().empty());
    EXPECT_EQ(workspace.frontmostApplication(), std::nullopt);
    EXPECT_TRUE(workspace.onScreenWindows().empty());
    EXPECT_FALSE(workspace.activate(getpid()));
}

TEST(X11PlatformNoDisplayTest, ProcessNameComesFromTheExecutable) {
    EXPECT_EQ(X11Workspace::processName(getpid()), QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    EXPECT_EQ(X11Workspace::processName(0), QString());
    EXPECT_EQ(X11Workspace::processName(-1), QString());
    EXPECT_EQ(X11Workspace::processName(0x7fffffff), QString());
}

}  // namespace
