#include "Platform/Error.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace tamvelo::sample {
class SampleFailure final : public Error {
public:
    QString localizedDescription() const override { return QStringLiteral("Sample failed."); }
};
}  // namespace tamvelo::sample

TEST(ErrorTest, TypeNameIsUnqualifiedConcreteType) {
    const tamvelo::sample::SampleFailure failure;
    const tamvelo::Error& asBase = failure;
    EXPECT_EQ(tamvelo::errorTypeName(asBase), "SampleFailure");
    EXPECT_EQ(tamvelo::errorTypeName(std::runtime_error("x")), "runtime_error");
    EXPECT_STREQ(asBase.what(), "Sample failed.");
}
