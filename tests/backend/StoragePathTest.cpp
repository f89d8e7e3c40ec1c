// Object paths the gateway accepts, checked without the network (HTTP clients may already
// normalise some of these before they reach a server).
#include "StorageHandler.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

struct PathCase {
    const char* name;
    QStringList segments;
    bool valid;
};
TAMVELO_PRINT_CASE_BY_NAME(PathCase)

class StoragePathTest : public testing::TestWithParam<PathCase> {};

TEST_P(StoragePathTest, AcceptsOnlyPlainSegments) {
    EXPECT_EQ(tamvelo::backend::StorageHandler::isValidObjectPath(GetParam().segments), GetParam().valid);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, StoragePathTest,
    testing::Values(PathCase{"Plain", {"u", "p", "slides", "001.jpg"}, true}, PathCase{"Empty", {}, false},
                    PathCase{"DotDot", {"u", "..", "x.jpg"}, false}, PathCase{"Dot", {"u", ".", "x.jpg"}, false},
                    PathCase{"EmptySegment", {"u", "", "x.jpg"}, false},
                    PathCase{"DecodedSlash", {"u", "a/../b.jpg"}, false},
                    PathCase{"Backslash", {"u", "a\\b.jpg"}, false},
                    PathCase{"ControlCharacter", {"u", "a\nb.jpg"}, false},
                    PathCase{"TooLong", {"u", QString(1100, QLatin1Char('a'))}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
