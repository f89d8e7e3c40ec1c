#include "TamveloData/RepositoryError.h"

#include "TamveloCore/L10n.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tamvelo;

namespace {

struct DescriptionCase {
    const char* name;
    RepositoryError error;
    QString expected;
};
TAMVELO_PRINT_CASE_BY_NAME(DescriptionCase)

class RepositoryErrorTest : public testing::TestWithParam<DescriptionCase> {};

TEST_P(RepositoryErrorTest, DescribesItselfInTheCurrentLanguage) {
    EXPECT_EQ(GetParam().error.localizedDescription(), GetParam().expected);
}

QString text(const char* key) { return L10n::localizedNonisolated(QString::fromLatin1(key)); }

INSTANTIATE_TEST_SUITE_P(
    Cases, RepositoryErrorTest,
    testing::Values(
        DescriptionCase{"NotAuthenticatedAlone", RepositoryError::notAuthenticated(),
                        text("error.repository.notAuthenticated")},
        DescriptionCase{"NotAuthenticatedWithUnderlying", RepositoryError::notAuthenticated("Session expired"),
                        text("error.repository.notAuthenticated") + " (Session expired)"},
        DescriptionCase{"InvalidDataFillsTheFormat", RepositoryError::invalidData("bad row %@ 100%"),
                        L10n::localizedNonisolated("error.repository.invalidData", {QStringLiteral("bad row %@ 100%")})},
        DescriptionCase{"InvalidDataEmptyMessage", RepositoryError::invalidData(""),
                        L10n::localizedNonisolated("error.repository.invalidData", {QString()})},
        DescriptionCase{"UploadFailed", RepositoryError::uploadFailed("quota"),
                        L10n::localizedNonisolated("error.repository.uploadFailed", {QStringLiteral("quota")})},
        DescriptionCase{"NotFound", RepositoryError::notFound(), text("error.repository.notFound")},
        DescriptionCase{"Offline", RepositoryError::networkUnavailable(), text("error.repository.networkUnavailable")},
        DescriptionCase{"Unknown", RepositoryError::unknown(), text("error.repository.unknown")}));

TEST(RepositoryErrorTextTest, EveryKeyHasItsOwnEnglishText) {
    for (const char* key : {"error.repository.notAuthenticated", "error.repository.notFound",
                            "error.repository.networkUnavailable", "error.repository.unknown"})
        EXPECT_NE(text(key), QString::fromLatin1(key)) << key;
    EXPECT_TRUE(RepositoryError::invalidData("xyz").localizedDescription().contains("xyz"));
}

}  // namespace
