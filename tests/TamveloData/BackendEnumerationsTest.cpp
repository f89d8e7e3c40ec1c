#include "TamveloData/DeviceType.h"
#include "TamveloData/HandRaiseStatus.h"
#include "TamveloData/LinkType.h"
#include "TamveloData/MessageSenderType.h"
#include "TamveloData/SessionRole.h"
#include "TamveloData/SessionType.h"
#include "TamveloData/ShareRole.h"
#include "TamveloData/SlideImageExtension.h"
#include "TamveloData/SourceFormatDTO.h"
#include "TamveloData/TicketCategory.h"
#include "TamveloData/TicketPriority.h"
#include "TamveloData/TicketStatus.h"

#include "Platform/JSONCoding.h"
#include "TamveloCore/L10n.h"

#include <gtest/gtest.h>

using namespace tamvelo;

namespace {

struct Ticket {
    QString subject;
    TicketStatus status = TicketStatus::open;
    std::optional<TicketPriority> priority;
    TAMVELO_JSON_FIELDS(Ticket, subject, status, priority)
};

template <typename E, std::size_t N>
void expectRoundTrips(const std::array<E, N>& cases) {
    for (const E value : cases) {
        const QByteArray encoded = sharedJSONEncoder().encode(value);
        EXPECT_EQ(encoded, '"' + json::rawValue(value).toUtf8() + '"');
        EXPECT_EQ(sharedJSONDecoder().decode<E>(encoded), value);
        EXPECT_EQ(json::fromRawValue<E>(json::rawValue(value)), value);
    }
}

TEST(BackendEnumerationsTest, EveryCaseTravelsAsItsBareRawValue) {
    expectRoundTrips(SessionTypeInfo::allCases);
    expectRoundTrips(DeviceTypeInfo::allCases);
    expectRoundTrips(ShareRoleInfo::allCases);
    expectRoundTrips(LinkTypeInfo::allCases);
    expectRoundTrips(TicketCategoryInfo::allCases);
    expectRoundTrips(TicketStatusInfo::allCases);
    expectRoundTrips(TicketPriorityInfo::allCases);
    expectRoundTrips(MessageSenderTypeInfo::allCases);
    expectRoundTrips(HandRaiseStatusInfo::allCases);
    expectRoundTrips(SessionRoleInfo::allCases);
    expectRoundTrips(SourceFormatDTOInfo::allCases);
    expectRoundTrips(SlideImageExtensionInfo::allCases);
    EXPECT_EQ(json::rawValue(ShareRole::coPresenter), "co_presenter");
    EXPECT_EQ(json::rawValue(TicketStatus::waitingOnUser), "waiting_on_user");
    EXPECT_EQ(json::rawValue(SourceFormatDTO::beautifulAI), "beautiful_ai");
}

TEST(BackendEnumerationsTest, OnlyExactRawValuesMakeACase) {
    EXPECT_EQ(json::fromRawValue<ShareRole>(u"co_presenter"), ShareRole::coPresenter);
    EXPECT_FALSE(json::fromRawValue<ShareRole>(u"Co_Presenter"));
    EXPECT_FALSE(json::fromRawValue<ShareRole>(u"coPresenter"));
    EXPECT_FALSE(json::fromRawValue<SlideImageExtension>(u"JPG"));
}

TEST(BackendEnumerationsTest, AnUnknownValueFailsTheWholeRecordEvenWhenOptional) {
    EXPECT_EQ(sharedJSONDecoder().decode<Ticket>(R"({"subject":"s","status":"in_progress"})").status,
              TicketStatus::inProgress);
    EXPECT_THROW(sharedJSONDecoder().decode<Ticket>(R"({"subject":"s","status":"archived"})"), json::DecodingError);
    try {
        sharedJSONDecoder().decode<Ticket>(R"({"subject":"s","status":"open","priority":"critical"})");
        FAIL() << "decoded an unknown priority";
    } catch (const json::DecodingError& error) {
        EXPECT_EQ(error.kind(), json::DecodingError::Kind::DataCorrupted);
        EXPECT_EQ(error.codingPath(), QStringList{"priority"});
    }
}

TEST(BackendEnumerationsTest, DisplayHelpersFollowTheirTables) {
    EXPECT_EQ(DeviceTypeInfo::displayName(DeviceType::watchos), L10n::localized("common.device.appleWatch"));
    EXPECT_EQ(DeviceTypeInfo::displayName(u"macos"), L10n::localized("common.device.mac"));
    EXPECT_EQ(DeviceTypeInfo::displayName(u"android"), L10n::localized("common.device.unknown"));
    EXPECT_EQ(DeviceTypeInfo::displayName(u""), L10n::localized("common.device.unknown"));
    EXPECT_EQ(ShareRoleInfo::displayName(ShareRole::coPresenter), L10n::localized("common.role.coPresenter"));
    EXPECT_EQ(ShareRoleInfo::systemImageName(ShareRole::controller), "hand.tap.fill");
    EXPECT_TRUE(ShareRoleInfo::canControl(ShareRole::controller));
    EXPECT_TRUE(ShareRoleInfo::canControl(ShareRole::coPresenter));
    EXPECT_FALSE(ShareRoleInfo::canControl(ShareRole::viewer));
    EXPECT_EQ(ShareRoleInfo::invitableRoles, (std::array{ShareRole::viewer, ShareRole::coPresenter}));
    EXPECT_EQ(TicketCategoryInfo::allCases, (std::array{TicketCategory::bugReport, TicketCategory::featureRequest,
                                                        TicketCategory::accountBilling,
                                                        TicketCategory::generalQuestion}));
    EXPECT_EQ(TicketStatusInfo::displayName(TicketStatus::waitingOnUser), L10n::localized("support.status.waitingOnUser"));
    EXPECT_TRUE(TicketStatusInfo::isActive(TicketStatus::waitingOnUser));
    EXPECT_FALSE(TicketStatusInfo::isActive(TicketStatus::resolved));
    EXPECT_EQ(TicketPriorityInfo::systemImageName(TicketPriority::urgent), "exclamationmark.2");
    EXPECT_EQ(HandRaiseStatusInfo::displayName(HandRaiseStatus::dismissed), L10n::localized("session.dismiss"));
    EXPECT_EQ(SlideImageExtensionInfo::contentType(SlideImageExtension::webp), "image/webp");
}

TEST(BackendEnumerationsTest, SourceFormatGroupsAndIcons) {
    int web = 0;
    for (const SourceFormatDTO format : SourceFormatDTOInfo::allCases) {
        const bool desktop = SourceFormatDTOInfo::isDesktopAppFormat(format);
        const bool viewer = SourceFormatDTOInfo::isBuiltInViewerFormat(format);
        EXPECT_EQ(SourceFormatDTOInfo::isWebFormat(format), !desktop && !viewer);
        web += SourceFormatDTOInfo::isWebFormat(format);
    }
    EXPECT_EQ(web, 11);
    EXPECT_EQ(SourceFormatDTOInfo::displayName(SourceFormatDTO::url), L10n::localized("format.webLink"));
    EXPECT_EQ(SourceFormatDTOInfo::systemImageName(SourceFormatDTO::url), "globe");
    EXPECT_FALSE(SourceFormatDTOInfo::iconAssetName(SourceFormatDTO::url));
    EXPECT_EQ(SourceFormatDTOInfo::iconAssetName(SourceFormatDTO::presentNative), "TamveloIcon");
    EXPECT_TRUE(SourceFormatDTOInfo::isBuiltInViewerFormat(SourceFormatDTO::presentNative));
    EXPECT_TRUE(SourceFormatDTOInfo::isDesktopAppFormat(SourceFormatDTO::keynote));
    EXPECT_EQ(SourceFormatDTOInfo::fileFormatDisplayName(SourceFormatDTO::pptx), L10n::localized("format.powerPoint"));
    EXPECT_FALSE(SourceFormatDTOInfo::fileFormatDisplayName(SourceFormatDTO::presentNative));
}

}  // namespace
