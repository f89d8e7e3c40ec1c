// Which answer of a load may publish: only the newest load's, only while its owner exists and
// has not dropped its running loads.
#include "TamveloMac/library/lists/LatestLoad.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

using namespace tamvelo;

namespace {

enum class Step { start, join, dropRunning, ownerGone };

struct StalenessCase {
    const char* name;
    std::vector<Step> steps;
    // For each ticket handed out (start and join, in order): may its answer still publish?
    std::vector<bool> current;
};

const StalenessCase kCases[] = {
    {"OneLoadPublishes", {Step::start}, {true}},
    {"OnlyTheNewestOfTwoPublishes", {Step::start, Step::start}, {false, true}},
    {"OnlyTheNewestOfThreePublishes", {Step::start, Step::start, Step::start}, {false, false, true}},
    {"JoinedWorkFollowsTheNewestLoad", {Step::start, Step::join}, {true, true}},
    {"AJoinedLoadIsReplacedWithIt", {Step::start, Step::join, Step::start}, {false, false, true}},
    {"DroppedLoadsNeverPublish", {Step::start, Step::join, Step::dropRunning}, {false, false}},
    {"ALoadAfterADropPublishes", {Step::start, Step::dropRunning, Step::start}, {false, true}},
    {"NothingPublishesOnceTheOwnerIsGone", {Step::start, Step::join, Step::ownerGone}, {false, false}},
};

class LatestLoadTest : public ::testing::TestWithParam<StalenessCase> {};

TEST_P(LatestLoadTest, PublishesOnlyTheNewestAnswerOfAStillExistingOwner) {
    std::optional<LatestLoad> owner;
    owner.emplace();
    std::vector<LatestLoad::Ticket> tickets;
    for (const Step step : GetParam().steps) {
        switch (step) {
        case Step::start: tickets.push_back(owner->start()); break;
        case Step::join: tickets.push_back(owner->join()); break;
        case Step::dropRunning: owner->dropRunning(); break;
        case Step::ownerGone: owner.reset(); break;
        }
    }
    ASSERT_EQ(tickets.size(), GetParam().current.size());
    for (size_t i = 0; i < tickets.size(); ++i) EXPECT_EQ(tickets[i].isCurrent(), GetParam().current[i]) << "ticket " << i;
}

INSTANTIATE_TEST_SUITE_P(Cases, LatestLoadTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LatestLoadTest, ATicketOfNoLoadNeverPublishes) { EXPECT_FALSE(LatestLoad::Ticket().isCurrent()); }

}  // namespace
