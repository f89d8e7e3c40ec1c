// The fakes other modules' tests drive: they must refuse and record as the real parts do.
#include "Platform/FakeKeyEventPoster.h"
#include "Platform/FakeWorkspace.h"

#include <gtest/gtest.h>

using namespace tamvelo;

namespace {

TEST(FakeKeyEventPosterTest, RecordsPostedEventsAndRefusesWhenUntrustedOrUnpostable) {
    FakeKeyEventPoster poster;
    EXPECT_TRUE(poster.post(VirtualKey::returnKey, 0x120000, KeyDirection::down));
    poster.makeUnpostable(VirtualKey::digit2);
    EXPECT_FALSE(poster.canPost(VirtualKey::digit2));
    EXPECT_FALSE(poster.post(VirtualKey::digit2, 0, KeyDirection::down));
    poster.setTrusted(false);
    EXPECT_FALSE(poster.isTrusted());
    EXPECT_FALSE(poster.post(VirtualKey::returnKey, 0x120000, KeyDirection::up));
    const std::vector<PostedKeyEvent> expected = {{VirtualKey::returnKey, 0x120000, KeyDirection::down}};
    EXPECT_EQ(poster.posted(), expected);
}

TEST(FakeWorkspaceTest, ActivationMovesTheFrontAndIsRecorded) {
    FakeWorkspace workspace;
    workspace.setRunningApplications({{QStringLiteral("org.example.Editor"), 10, QStringLiteral("Editor"), true},
                                      {std::nullopt, 20, QStringLiteral("tool"), false}});
    EXPECT_EQ(workspace.frontmostApplication()->processIdentifier, 10);
    EXPECT_TRUE(workspace.activate(20));
    EXPECT_EQ(workspace.frontmostApplication()->processIdentifier, 20);
    EXPECT_FALSE(workspace.runningApplications()[0].isActive);
    EXPECT_FALSE(workspace.activate(30));
    EXPECT_EQ(workspace.frontmostApplication()->processIdentifier, 20);
    EXPECT_EQ(workspace.activations(), (std::vector<std::int32_t>{20, 30}));
}

}  // namespace
