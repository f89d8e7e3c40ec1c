// The sharing and support records' exact JSON in and out, their identity and derived values.
#include "TamveloData/JoinShareLinkResultDTO.h"
#include "TamveloData/PersonShareGroup.h"
#include "TamveloData/PresentationShareDTO.h"
#include "TamveloData/PresentationShareDetailDTO.h"
#include "TamveloData/PresentationShareLinkDTO.h"
#include "TamveloData/ShareLinkPreviewDTO.h"
#include "TamveloData/SharingHubTab.h"
#include "TamveloData/SupportRepository.h"
#include "TamveloData/SupportTicketDTO.h"
#include "TamveloData/SupportTicketListItemDTO.h"
#include "TamveloData/TicketAttachmentDTO.h"
#include "TamveloData/TicketMessageDTO.h"
#include "TamveloData/UserContactDTO.h"
#include "TamveloData/UserSearchResultDTO.h"
#include "RecordTestSupport.h"

#include "Platform/JSONCoding.h"
#include "TamveloCore/L10n.h"
#include "support/TestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <functional>
#include <gtest/gtest.h>

using namespace tamvelo;

namespace {

const QUuid kSharingId("{6f1c2a0e-6b7d-4a59-9a53-0b0f5a3b2c11}");
const QUuid kSharingOther("{0b8e1f9a-1111-4c3d-8e2f-3a4b5c6d7e8f}");
const QDateTime kSharingWhen(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC);
const char* const kIdText = "6F1C2A0E-6B7D-4A59-9A53-0B0F5A3B2C11";


struct SharingEncodingCase {
    const char* name;
    std::function<QJsonObject()> encode;
    std::string json;
};
TAMVELO_PRINT_CASE_BY_NAME(SharingEncodingCase)

class SharingEncodingTest : public testing::TestWithParam<SharingEncodingCase> {};

TEST_P(SharingEncodingTest, WritesExactlyTheseKeys) { EXPECT_EQ(GetParam().encode(), test::jsonObject(GetParam().json)); }

INSTANTIATE_TEST_SUITE_P(
    Cases, SharingEncodingTest,
    testing::Values(
        SharingEncodingCase{"ShareInsertAlwaysHasItsFourKeys",
                     [] { return test::encodedObject(PresentationShareDTO::Insert{kSharingId, kSharingId, ShareRole::coPresenter, kSharingId}); },
                     std::string(R"({"presentation_id": ")") + kIdText + R"(", "shared_with_user_id": ")" + kIdText +
                         R"(", "role": "co_presenter", "invited_by": ")" + kIdText + R"("})"},
        SharingEncodingCase{"ShareRowWithoutInviterOrAcceptance",
                     [] { return test::encodedObject(PresentationShareDTO{kSharingId, kSharingId, kSharingId, ShareRole::viewer, std::nullopt, std::nullopt, kSharingWhen, kSharingWhen}); },
                     std::string(R"({"id": ")") + kIdText + R"(", "presentation_id": ")" + kIdText +
                         R"(", "shared_with_user_id": ")" + kIdText +
                         R"(", "role": "viewer", "created_at": "2026-03-04T05:06:07Z", "updated_at": "2026-03-04T05:06:07Z"})"},
        SharingEncodingCase{"LinkInsertWithoutExpiryOrLimit",
                     [] { return test::encodedObject(PresentationShareLinkDTO::Insert{kSharingId, ShareRole::viewer, kSharingId, std::nullopt, std::nullopt}); },
                     std::string(R"({"presentation_id": ")") + kIdText + R"(", "role": "viewer", "created_by": ")" + kIdText + R"("})"},
        SharingEncodingCase{"LinkInsertWithBoth",
                     [] { return test::encodedObject(PresentationShareLinkDTO::Insert{kSharingId, ShareRole::viewer, kSharingId, kSharingWhen, 5}); },
                     std::string(R"({"presentation_id": ")") + kIdText + R"(", "role": "viewer", "created_by": ")" + kIdText +
                         R"(", "expires_at": "2026-03-04T05:06:07Z", "max_uses": 5})"},
        SharingEncodingCase{"SearchResultWithOnlyTheUser",
                     [] { return test::encodedObject(UserSearchResultDTO{kSharingId, std::nullopt, std::nullopt, std::nullopt}); },
                     std::string(R"({"user_id": ")") + kIdText + R"("})"},
        SharingEncodingCase{"UserMessageIsAlwaysTheUsers",
                     [] { return test::encodedObject(TicketMessageDTO::Insert(kSharingId, kSharingOther, "Help")); },
                     std::string(R"({"ticket_id": ")") + kIdText +
                         R"(", "sender_id": "0B8E1F9A-1111-4C3D-8E2F-3A4B5C6D7E8F", "sender_type": "user", "body": "Help"})"},
        SharingEncodingCase{"AttachmentInsertWithoutMessage",
                     [] { return test::encodedObject(TicketAttachmentDTO::Insert{kSharingId, std::nullopt, kSharingId, "a.pdf", 0, "application/pdf", "p"}); },
                     std::string(R"({"ticket_id": ")") + kIdText + R"(", "uploaded_by": ")" + kIdText +
                         R"(", "file_name": "a.pdf", "file_size": 0, "content_type": "application/pdf", "storage_path": "p"})"}));

struct SharingDecodingCase {
    const char* name;
    std::function<void(const QByteArray&)> decode;
    std::string json;
    bool decodes;
};
TAMVELO_PRINT_CASE_BY_NAME(SharingDecodingCase)

template <typename T>
std::function<void(const QByteArray&)> decodesSharingAs() {
    return [](const QByteArray& json) { sharedJSONDecoder().decode<T>(json); };
}

const std::string kShare = R"({"id": "6f1c2a0e-6b7d-4a59-9a53-0b0f5a3b2c11", "presentation_id": "6F1C2A0E-6B7D-4A59-9A53-0B0F5A3B2C11",
    "shared_with_user_id": "6F1C2A0E-6B7D-4A59-9A53-0B0F5A3B2C11", "updated_at": "2026-03-04T05:06:07Z")";
const std::string kItem = R"({"share_id": "6F1C2A0E-6B7D-4A59-9A53-0B0F5A3B2C11", "presentation_id": "6F1C2A0E-6B7D-4A59-9A53-0B0F5A3B2C11",
    "role": "viewer", "created_at": "2026-03-04T05:06:07.5Z")";
const std::string kContact = R"({"id": "6F1C2A0E-6B7D-4A59-9A53-0B0F5A3B2C11")";
const std::string kListItem = R"({"id": "6F1C2A0E-6B7D-4A59-9A53-0B0F5A3B2C11", "ticket_number": 7, "subject": "S", "category": "bug_report",
    "priority": "high", "created_at": "2026-03-04T05:06:07Z", "updated_at": "2026-03-04T05:06:07Z", "message_count": 1,
    "attachment_count": 0)";
const std::string kTicket = R"({"id": "6F1C2A0E-6B7D-4A59-9A53-0B0F5A3B2C11", "user_id": "6F1C2A0E-6B7D-4A59-9A53-0B0F5A3B2C11",
    "subject": "S", "category": "bug_report", "status": "open", "priority": "low", "created_at": "2026-03-04T05:06:07Z",
    "updated_at": "2026-03-04T05:06:07Z")";
const std::string kMessage = R"({"id": "6F1C2A0E-6B7D-4A59-9A53-0B0F5A3B2C11", "ticket_id": "6F1C2A0E-6B7D-4A59-9A53-0B0F5A3B2C11",
    "sender_id": "6F1C2A0E-6B7D-4A59-9A53-0B0F5A3B2C11", "sender_type": "admin", "body": "b", "created_at": "2026-03-04T05:06:07Z")";

class SharingDecodingTest : public testing::TestWithParam<SharingDecodingCase> {};

TEST_P(SharingDecodingTest, DecodesOrFailsAsAWhole) {
    const auto& c = GetParam();
    if (c.decodes) EXPECT_NO_THROW(c.decode(QByteArray::fromStdString(c.json)));
    else EXPECT_ANY_THROW(c.decode(QByteArray::fromStdString(c.json)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SharingDecodingTest,
    testing::Values(
        SharingDecodingCase{"ShareWithNullAcceptance", decodesSharingAs<PresentationShareDTO>(), kShare + R"(, "role": "viewer", "accepted_at": null, "created_at": "2026-03-04T05:06:07Z"})", true},
        SharingDecodingCase{"ShareWithUnknownRole", decodesSharingAs<PresentationShareDTO>(), kShare + R"(, "role": "owner", "created_at": "2026-03-04T05:06:07Z"})", false},
        SharingDecodingCase{"ListWithOneUnknownRole", decodesSharingAs<QList<PresentationShareDTO>>(),
                     "[" + kShare + R"(, "role": "viewer", "created_at": "2026-03-04T05:06:07Z"},)" + kShare +
                         R"(, "role": "editor", "created_at": "2026-03-04T05:06:07Z"}])", false},
        SharingDecodingCase{"ShareWithoutCreatedAt", decodesSharingAs<PresentationShareDTO>(), kShare + R"(, "role": "viewer"})", false},
        SharingDecodingCase{"ItemWithoutPresentationFields", decodesSharingAs<SharedWithMeItemDTO>(), kItem + "}", true},
        SharingDecodingCase{"ItemWithUnknownSourceFormat", decodesSharingAs<SharedWithMeItemDTO>(), kItem + R"(, "source_format": "hologram"})", true},
        SharingDecodingCase{"ContactWithoutProfile", decodesSharingAs<UserContactDTO>(), kContact + R"(, "contact_user_id": "6F1C2A0E-6B7D-4A59-9A53-0B0F5A3B2C11", "created_at": "2026-03-04T05:06:07Z"})", true},
        SharingDecodingCase{"ContactListWithoutContactUser", decodesSharingAs<QList<UserContactDTO>>(), "[" + kContact + R"(, "created_at": "2026-03-04T05:06:07Z"}])", false},
        SharingDecodingCase{"SearchWithoutUserId", decodesSharingAs<UserSearchResultDTO>(), R"({"display_name": "A"})", false},
        SharingDecodingCase{"LinkWithBadDate", decodesSharingAs<PresentationShareLinkDTO>(),
                     R"({"id": "6F1C2A0E-6B7D-4A59-9A53-0B0F5A3B2C11", "presentation_id": "6F1C2A0E-6B7D-4A59-9A53-0B0F5A3B2C11",
                         "token": "t", "role": "viewer", "use_count": 0, "is_active": true, "created_at": "yesterday",
                         "updated_at": "2026-03-04T05:06:07Z"})", false},
        SharingDecodingCase{"TicketListRowWithNullLastMessage", decodesSharingAs<SupportTicketListItemDTO>(),
                     kListItem + R"(, "status": "open", "last_message_at": null, "last_message_preview": null, "last_message_sender_type": null})", true},
        SharingDecodingCase{"TicketListWithUnknownStatus", decodesSharingAs<QList<SupportTicketListItemDTO>>(), "[" + kListItem + R"(, "status": "snoozed"}])", false},
        SharingDecodingCase{"TicketWithNullDeviceType", decodesSharingAs<SupportTicketDTO>(), kTicket + R"(, "ticket_number": 42, "device_type": null})", true},
        SharingDecodingCase{"TicketWithUnknownDeviceType", decodesSharingAs<SupportTicketDTO>(), kTicket + R"(, "ticket_number": 42, "device_type": "tv"})", false},
        SharingDecodingCase{"TicketNumberAsText", decodesSharingAs<SupportTicketDTO>(), kTicket + R"(, "ticket_number": "42"})", false},
        SharingDecodingCase{"MessageWithoutInternalFlag", decodesSharingAs<TicketMessageDTO>(), kMessage + "}", false},
        SharingDecodingCase{"MessageWithExtraKeys", decodesSharingAs<TicketMessageDTO>(), kMessage + R"(, "is_internal": false, "extra": 1})", true}));

PresentationShareLinkDTO link(bool active, std::optional<QDateTime> expires, std::optional<qint64> maxUses, qint64 uses) {
    return {kSharingId, kSharingId, "tok", ShareRole::viewer, std::nullopt, expires, maxUses, uses, active, kSharingWhen, kSharingWhen};
}

TEST(ShareLinkRules, UsableOnlyWhileActiveUnexpiredAndUnderItsLimit) {
    struct Case {
        const char* name;
        PresentationShareLinkDTO link;
        bool usable;
    } const cases[] = {
        {"inactive without limits", link(false, std::nullopt, std::nullopt, 0), false},
        {"expiring exactly now", link(true, kSharingWhen, std::nullopt, 0), true},
        {"expired a second ago", link(true, kSharingWhen.addSecs(-1), std::nullopt, 0), false},
        {"four of five uses", link(true, std::nullopt, 5, 4), true},
        {"five of five uses", link(true, std::nullopt, 5, 5), false},
        {"six of five uses", link(true, std::nullopt, 5, 6), false},
        {"limit zero", link(true, std::nullopt, 0, 0), false},
        {"no limit, many uses", link(true, std::nullopt, std::nullopt, 1000), true},
    };
    for (const auto& c : cases) EXPECT_EQ(c.link.isUsable(kSharingWhen), c.usable) << c.name;
}

TEST(ShareLinkRules, AddressHasOneSlashBeforeJoinAndToken) {
    const auto l = link(true, std::nullopt, std::nullopt, 0);
    EXPECT_EQ(l.shareURL(QUrl("https://tamvelo.example")).toString(), "https://tamvelo.example/join/tok");
    EXPECT_EQ(l.shareURL(QUrl("https://tamvelo.example/")).toString(), "https://tamvelo.example/join/tok");
}

TEST(SharingRecordIdentity, RowsCompareByTheirKeyContactsByEveryField) {
    PresentationShareDTO a{kSharingId, kSharingId, kSharingId, ShareRole::viewer, std::nullopt, std::nullopt, kSharingWhen, kSharingWhen};
    PresentationShareDTO b = a;
    b.role = ShareRole::coPresenter;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    SharedWithMeItemDTO item{kSharingId, kSharingId, "A", std::nullopt, std::nullopt, ShareRole::viewer, std::nullopt,
                             std::nullopt, std::nullopt, std::nullopt, std::nullopt, kSharingWhen};
    SharedWithMeItemDTO other = item;
    other.shareId = kSharingOther;
    EXPECT_NE(item, other);
    UserContactDTO contact{kSharingId, kSharingOther, "Ann", std::nullopt, std::nullopt, kSharingWhen};
    UserContactDTO renamed = contact;
    renamed.displayName = "Bob";
    EXPECT_NE(contact, renamed);
    UserContactDTO empty = contact;
    empty.displayName = "";
    UserContactDTO absent = contact;
    absent.displayName = std::nullopt;
    EXPECT_NE(empty, absent);
    EXPECT_EQ(qHash(contact), qHash(UserContactDTO(contact)));
    TicketMessageDTO m1{kSharingId, kSharingId, kSharingId, MessageSenderType::user, "one", false, kSharingWhen};
    TicketMessageDTO m2 = m1;
    m2.body = "two";
    EXPECT_EQ(m1, m2);
    EXPECT_TRUE(m1.isFromUser());
    EXPECT_FALSE(m1.isFromAdmin());
}

TEST(SharingRecordIdentity, PersonGroupsCompareByPersonAndShareOrder) {
    SharedWithMeItemDTO first{kSharingId, kSharingId, "A", std::nullopt, std::nullopt, ShareRole::viewer, std::nullopt,
                              std::nullopt, std::nullopt, std::nullopt, kSharingWhen, kSharingWhen};
    SharedWithMeItemDTO second = first;
    second.shareId = kSharingOther;
    const PersonShareGroup group{kSharingId, "Ann", std::nullopt, std::nullopt, {first, second}};
    PersonShareGroup reordered = group;
    reordered.presentations = {second, first};
    PersonShareGroup renamed = group;
    renamed.displayName = "Someone";
    EXPECT_NE(group, reordered);
    EXPECT_EQ(group, renamed);
    const PersonShareGroup unknown{QUuid("{00000000-0000-0000-0000-000000000000}"), std::nullopt, std::nullopt, std::nullopt, {}};
    EXPECT_TRUE(unknown.isUnknownPerson());
    EXPECT_EQ(unknown.presentationCount(), 0);
    EXPECT_FALSE(group.isUnknownPerson());
}

TEST(SharingDerivedText, FallbacksAreLocalisedAndNamesKeptAsGiven) {
    const QString untitled = L10n::localizedNonisolated("common.untitled");
    const QString unknown = L10n::localizedNonisolated("common.unknown");
    SharedWithMeItemDTO item{kSharingId, kSharingId, std::nullopt, std::nullopt, std::nullopt, ShareRole::viewer, std::nullopt,
                             std::nullopt, std::nullopt, std::nullopt, std::nullopt, kSharingWhen};
    EXPECT_EQ(item.displayTitle(), untitled);
    EXPECT_TRUE(item.isPending());
    item.presentationName = "";
    EXPECT_EQ(item.displayTitle(), untitled);
    item.presentationName = "   ";
    EXPECT_EQ(item.displayTitle(), "   ");
    PresentationShareDetailDTO detail{kSharingId, kSharingId, ShareRole::viewer, std::nullopt, kSharingWhen, "", std::nullopt, "a@b.test"};
    EXPECT_EQ(detail.displayName(), "");
    detail.userDisplayName = std::nullopt;
    EXPECT_EQ(detail.displayName(), "a@b.test");
    detail.userEmail = std::nullopt;
    EXPECT_EQ(detail.displayName(), unknown);
    EXPECT_EQ((ShareLinkPreviewDTO{kSharingId, "", std::nullopt, std::nullopt, ShareRole::viewer}.displayTitle()), untitled);
    EXPECT_EQ(SharingHubTabInfo::fromRawValue(u"contacts"), SharingHubTab::contacts);
    EXPECT_EQ(SharingHubTabInfo::fromRawValue(u"Contacts"), std::nullopt);
}

TEST(SupportFileNames, OnlyBareNamesAreAccepted) {
    for (const char* bare : {"report.pdf", "a b.txt", ".profile", "x"}) EXPECT_TRUE(SupportRepository::isBareFileName(bare)) << bare;
    for (const char* bad : {"", ".", "..", "../x", "a/b", "a\\b", "x..y", "tab\there", "bell\x07"})
        EXPECT_FALSE(SupportRepository::isBareFileName(bad)) << bad;
    EXPECT_FALSE(SupportRepository::isBareFileName(QString(256, u'a')));
}

}  // namespace
