// The process's one backend client is never made again once the application has ended it: a
// caller that asks afterwards stops the process instead of getting a second, unseen client.
#include "TamveloMac/app/SharedBackendClient.h"

#include <gtest/gtest.h>

namespace tamvelo {
namespace {

TEST(SharedBackendClientDeathTest, AskingForTheClientAfterItsEndStopsTheProcess) {
    EXPECT_DEATH(
        {
            SharedBackend::end();
            SharedBackend::client();
        },
        "called after SharedBackend::end");
}

}  // namespace
}  // namespace tamvelo
