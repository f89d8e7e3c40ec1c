// Support tickets against the running stand-in: the repository's requests and answers, the
// service's published state, and the access matrix (a ticket and its files are the owner's
// alone; hostile messages and file names are refused).
#include "TamveloData/RepositoryError.h"
#include "TamveloData/SupportRepository.h"
#include "TamveloData/SupportService.h"
#include "TamveloData/UUIDString.h"
#include "RecordTestSupport.h"

#include "BackendClient/BackendClient.h"
#include "BackendClient/BackendError.h"
#include "Platform/Log.h"
#include "Platform/TaskHandle.h"
#include "support/AwaitTask.h"
#include "support/BackendStandIn.h"
#include "support/BackendTestUser.h"
#include "support/RunUntil.h"

#include "PgConnection.h"

#include <QEventLoop>
#include <algorithm>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace tamvelo;

namespace {

struct SupportRow {
    std::optional<QUuid> id;
    TAMVELO_JSON_FIELDS(SupportRow, id)
};

// Staff writing on a ticket, as the support desk does, outside the user's reach.
void staffMessage(const QUuid& ticketId, const QString& body, bool internal) {
    test::BackendStandIn::shared().database().exec(
        "INSERT INTO public.ticket_messages (ticket_id, sender_id, sender_type, body, is_internal) "
        "SELECT t.id, t.user_id, 'admin', $2, $3::boolean FROM public.support_tickets t WHERE t.id = $1::uuid",
        {lowerUUIDString(ticketId).toUtf8(), body.toUtf8(), internal ? QByteArray("true") : QByteArray("false")});
}

QByteArray download(const QUrl& url) {
    QNetworkAccessManager manager;
    std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(url)));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    return reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
}

TEST(SupportBackendTest, TicketsThreadsAndFilesGoThroughTheRepository) {
    auto user = test::makeSignedInUser("Ticket Owner");
    SupportRepository support(*user.client);
    const QUuid bare = test::awaitTask(support.createTicket("No versions", TicketCategory::generalQuestion, "First words",
                                                            DeviceType::macos, std::nullopt, std::nullopt));
    const QUuid full = test::awaitTask(support.createTicket("With versions", TicketCategory::bugReport, "Crash",
                                                            DeviceType::macos, "1.2.3", "Debian 12"));
    const auto ticket = test::awaitTask(support.fetchTicket(bare));
    EXPECT_EQ(ticket.userId, user.id());
    EXPECT_EQ(ticket.category, TicketCategory::generalQuestion);
    EXPECT_EQ(ticket.status, TicketStatus::open);
    EXPECT_EQ(ticket.priority, TicketPriority::normal);
    EXPECT_EQ(ticket.deviceType, DeviceType::macos);
    EXPECT_EQ(ticket.appVersion, std::nullopt);
    EXPECT_EQ(test::awaitTask(support.fetchTicket(full)).osVersion, "Debian 12");
    EXPECT_THROW(test::awaitTask(support.fetchTicket(QUuid::createUuid())), BackendError);

    staffMessage(bare, "We are on it", false);
    staffMessage(bare, "Staff-only note", true);
    const auto reply = test::awaitTask(support.sendMessage(bare, "Thanks"));
    EXPECT_EQ(reply.senderId, user.id());
    EXPECT_TRUE(reply.isFromUser());
    EXPECT_FALSE(reply.isInternal);
    const auto thread = test::awaitTask(support.fetchMessages(bare));
    ASSERT_EQ(thread.size(), 3);  // oldest first, never the internal note
    EXPECT_EQ(thread[0].body, "First words");
    EXPECT_EQ(thread[1].body, "We are on it");
    EXPECT_TRUE(thread[1].isFromAdmin());
    EXPECT_EQ(thread[2].id, reply.id);

    EXPECT_TRUE(test::awaitTask(support.fetchAttachments(bare)).isEmpty());
    LogCapture log;
    const auto file = test::awaitTask(support.uploadAttachment(bare, reply.id, "%PDF report", "report.pdf", "application/pdf"));
    EXPECT_EQ(log.messages("SupportRepo"), QStringList{"Uploaded attachment '<private>' for ticket <private>"});
    EXPECT_EQ(file.storagePath, upperUUIDString(user.id()) + u'/' + upperUUIDString(bare) + "/report.pdf");
    EXPECT_EQ(file.fileSize, 11);
    EXPECT_EQ(file.messageId, reply.id);
    const auto empty = test::awaitTask(support.uploadAttachment(bare, std::nullopt, {}, "empty.txt", "text/plain"));
    EXPECT_EQ(empty.fileSize, 0);
    EXPECT_THROW(test::awaitTask(support.uploadAttachment(bare, std::nullopt, "again", "report.pdf", "application/pdf")),
                 BackendError);
    EXPECT_EQ(test::awaitTask(support.fetchAttachments(bare)).size(), 2);
    const QUrl signedURL = test::awaitTask(support.attachmentSignedURL(file.storagePath));
    EXPECT_EQ(download(signedURL), "%PDF report");

    const auto list = test::awaitTask(support.fetchMyTickets());
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].id, full);  // newest first
    EXPECT_EQ(list[1].messageCount, 3);
    EXPECT_EQ(list[1].lastMessagePreview, "Thanks");
    EXPECT_EQ(list[1].lastMessageSenderType, MessageSenderType::user);
    EXPECT_EQ(list[1].attachmentCount, 2);
    EXPECT_FALSE(list[1].isLastMessageFromAdmin());
}

// The file of a try whose row was never written (the row insert failed) does not block the
// next try of the same name; a file that an attachment describes is never replaced.
TEST(SupportBackendTest, AFileLeftByAFailedTryIsReplacedOnTheNextOne) {
    auto user = test::makeSignedInUser("Retrying Owner");
    SupportRepository support(*user.client);
    const QUuid ticket = test::awaitTask(support.createTicket("Retry", TicketCategory::bugReport, "Body",
                                                              DeviceType::macos, std::nullopt, std::nullopt));
    const QString path = upperUUIDString(user.id()) + u'/' + upperUUIDString(ticket) + "/log.txt";
    test::awaitTask(user.client->storage().from("ticket-attachments").upload(path, "half"));
    const auto file = test::awaitTask(support.uploadAttachment(ticket, std::nullopt, "whole log", "log.txt", "text/plain"));
    EXPECT_EQ(file.fileSize, 9);
    EXPECT_EQ(download(test::awaitTask(support.attachmentSignedURL(file.storagePath))), "whole log");
    EXPECT_THROW(test::awaitTask(support.uploadAttachment(ticket, std::nullopt, "other", "log.txt", "text/plain")),
                 BackendError);
    FileOptions upsert;
    upsert.upsert = true;
    EXPECT_THROW(test::awaitTask(user.client->storage().from("ticket-attachments").upload(path, "other", upsert)),
                 BackendError);
    EXPECT_EQ(download(test::awaitTask(support.attachmentSignedURL(file.storagePath))), "whole log");
    EXPECT_EQ(test::awaitTask(support.fetchAttachments(ticket)).size(), 1);
}

TEST(SupportBackendTest, WithoutASessionRepliesAndUploadsSendNothing) {
    auto signedOut = test::makeStandInClient();
    SupportRepository support(*signedOut);
    EXPECT_THROW(test::awaitTask(support.sendMessage(QUuid::createUuid(), "x")), RepositoryError);
    EXPECT_THROW(test::awaitTask(support.uploadAttachment(QUuid::createUuid(), std::nullopt, "x", "a.txt", "text/plain")),
                 RepositoryError);
    auto user = test::makeSignedInUser("Uploader");
    SupportRepository mine(*user.client);
    for (const char* name : {"../escape.txt", "a/b.txt", "..", "bell\x07.txt"}) {
        try {
            test::awaitTask(mine.uploadAttachment(QUuid::createUuid(), std::nullopt, "x", name, "text/plain"));
            ADD_FAILURE() << name;
        } catch (const RepositoryError& error) {
            EXPECT_EQ(error.kind(), RepositoryError::Kind::invalidData) << name;
        }
    }
}

TEST(SupportServiceTest, PublishesTheListAndTheThreadAsTheScreensNeedThem) {
    auto user = test::makeSignedInUser("Service User");
    SupportService service(*user.client, DeviceType::macos);
    QSignalSpy sending(&service, &SupportService::isSendingChanged);
    QSignalSpy listLoading(&service, &SupportService::isLoadingListChanged);
    const auto created = test::awaitTask(service.createTicket("Open", TicketCategory::featureRequest, "Please", std::nullopt, "os"));
    ASSERT_TRUE(created);
    EXPECT_EQ(sending.count(), 2);
    EXPECT_FALSE(service.isSending());
    EXPECT_EQ(listLoading.count(), 0);  // the refresh does not show loading
    ASSERT_EQ(service.tickets().size(), 1);
    EXPECT_EQ(service.tickets()[0].id, *created);
    EXPECT_EQ(service.openTicketCount(), 1);
    EXPECT_TRUE(service.closedTickets().isEmpty());

    test::awaitTask(service.loadTickets(true));
    EXPECT_EQ(listLoading.count(), 2);
    EXPECT_FALSE(service.isLoadingList());

    test::awaitTask(service.loadTicketDetail(*created, true));
    ASSERT_TRUE(service.currentTicket());
    EXPECT_EQ(service.currentTicket()->id, *created);
    EXPECT_EQ(service.messages().size(), 1);
    test::awaitTask(service.sendReply(*created, "More"));
    EXPECT_EQ(service.messages().size(), 2);
    EXPECT_EQ(service.messages().last().body, "More");
    EXPECT_EQ(service.tickets()[0].messageCount, 1);  // the list is not reloaded
    test::awaitTask(service.uploadAttachment(*created, std::nullopt, "bytes", "notes.txt", "text/plain"));
    ASSERT_EQ(service.attachments().size(), 1);
    EXPECT_TRUE(test::awaitTask(service.attachmentURL(service.attachments()[0].storagePath)));
    EXPECT_FALSE(service.hasError());
}

// A reply or a file goes to the ticket it was sent on; the thread open when it comes back shows
// it only when it is that ticket's.
TEST(SupportServiceTest, WhatIsSentOnATicketJoinsOnlyThatTicketsThread) {
    auto user = test::makeSignedInUser("Two Tickets");
    SupportService service(*user.client, DeviceType::macos);
    const auto shown = test::awaitTask(service.createTicket("Shown", TicketCategory::bugReport, "A", std::nullopt, std::nullopt));
    const auto other = test::awaitTask(service.createTicket("Other", TicketCategory::bugReport, "B", std::nullopt, std::nullopt));
    ASSERT_TRUE(shown && other);
    struct Case {
        const char* name;
        bool reply;  // else a file
        QUuid ticket;
        qsizetype shownGrowsBy;
    };
    const Case cases[] = {
        {"a reply on another ticket", true, *other, 0},
        {"a file on another ticket", false, *other, 0},
        {"a reply on the shown ticket", true, *shown, 1},
        {"a file on the shown ticket", false, *shown, 1},
    };
    int files = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::awaitTask(service.loadTicketDetail(*shown, true));
        const qsizetype messages = service.messages().size();
        const qsizetype attachments = service.attachments().size();
        const QString fileName = QStringLiteral("log%1.txt").arg(++files);
        if (c.reply) test::awaitTask(service.sendReply(c.ticket, "Still there"));
        else test::awaitTask(service.uploadAttachment(c.ticket, std::nullopt, "trace", fileName, "text/plain"));
        ASSERT_FALSE(service.hasError()) << service.errorText().toStdString();
        EXPECT_EQ(service.currentTicket()->id, *shown);
        EXPECT_EQ(service.messages().size(), messages + (c.reply ? c.shownGrowsBy : 0));
        EXPECT_EQ(service.attachments().size(), attachments + (c.reply ? 0 : c.shownGrowsBy));
        // Read afresh, the thread of the ticket it went to has it.
        test::awaitTask(service.loadTicketDetail(c.ticket, true));
        const auto has = [](const auto& list, const auto& field) {
            return std::any_of(list.cbegin(), list.cend(), field);
        };
        if (c.reply) EXPECT_TRUE(has(service.messages(), [](const TicketMessageDTO& m) { return m.body == "Still there"; }));
        else EXPECT_TRUE(has(service.attachments(), [&](const TicketAttachmentDTO& a) { return a.fileName == fileName; }));
    }
}

// Only the ticket asked for last shows its thread: an earlier load that answers later is
// dropped. A cancelled load stops its requests without waiting for the server's answer.
TEST(SupportServiceTest, AnEarlierThreadNeverReplacesTheOneAskedForLast) {
    auto user = test::makeSignedInUser("Thread Switcher");
    SupportService service(*user.client, DeviceType::macos);
    const auto slow = test::awaitTask(service.createTicket("Long", TicketCategory::bugReport, "A", std::nullopt, std::nullopt));
    const auto quick = test::awaitTask(service.createTicket("Short", TicketCategory::bugReport, "B", std::nullopt, std::nullopt));
    ASSERT_TRUE(slow && quick);
    // A long thread answers after a short one asked for just after it.
    test::BackendStandIn::shared().database().exec(
        "INSERT INTO public.ticket_messages (ticket_id, sender_id, sender_type, body, is_internal) "
        "SELECT t.id, t.user_id, 'admin', repeat('answer ', 40) || g, false "
        "FROM public.support_tickets t, generate_series(1, 3000) g WHERE t.id = $1::uuid",
        {lowerUUIDString(*slow).toUtf8()});
    auto first = service.loadTicketDetail(*slow, true);
    auto second = service.loadTicketDetail(*quick, true);
    test::awaitTask(std::move(second));
    test::awaitTask(std::move(first));
    ASSERT_TRUE(service.currentTicket());
    EXPECT_EQ(service.currentTicket()->id, *quick);
    EXPECT_EQ(service.messages().size(), 1);
    EXPECT_FALSE(service.isLoadingDetail());

    struct Resume {
        ~Resume() { test::BackendStandIn::shared().pauseGateway(false); }
    };
    bool ended = false;
    CancellationToken token;
    {
        const Resume resume;
        test::BackendStandIn::shared().pauseGateway(true);
        const TaskHandle load = startTask([&](CancellationToken) -> QCoro::Task<> {
            co_await service.loadTicketDetail(*slow, true, token);
            ended = true;
        });
        token.cancel();
        EXPECT_TRUE(test::runUntil([&] { return ended; }, 10000)) << "a cancelled load waited for the server";
    }
    ASSERT_TRUE(test::runUntil([&] { return ended; }, 20000));
    EXPECT_FALSE(service.hasError()) << service.errorText().toStdString();  // a cancellation is never reported
    EXPECT_FALSE(service.isLoadingDetail());
    EXPECT_FALSE(service.currentTicket());
}

TEST(SupportServiceTest, FailuresLandInErrorAndStayUntilCleared) {
    auto user = test::makeSignedInUser("Failing User");
    SupportService service(*user.client, DeviceType::macos);
    const auto created = test::awaitTask(service.createTicket("T", TicketCategory::bugReport, "B", std::nullopt, std::nullopt));
    ASSERT_TRUE(created);
    test::awaitTask(service.loadTicketDetail(*created, false));
    ASSERT_TRUE(service.currentTicket());

    // Without loading shown the old thread stays on a failure; with it the thread is emptied.
    test::awaitTask(service.loadTicketDetail(QUuid::createUuid(), false));
    EXPECT_TRUE(service.hasError());
    EXPECT_EQ(service.currentTicket()->id, *created);
    test::awaitTask(service.loadTicketDetail(QUuid::createUuid(), true));
    EXPECT_FALSE(service.currentTicket());
    EXPECT_TRUE(service.messages().isEmpty());
    EXPECT_FALSE(service.isLoadingDetail());

    test::awaitTask(service.loadTickets(true));
    EXPECT_TRUE(service.hasError());  // a later success leaves it
    const auto stranger = test::makeSignedInUser("Other");
    const QString foreignPath = upperUUIDString(stranger.id()) + u'/' + upperUUIDString(*created) + "/x.txt";
    EXPECT_EQ(test::awaitTask(service.attachmentURL(foreignPath)), std::nullopt);
    service.clearError();
    EXPECT_EQ(test::awaitTask(service.attachmentURL(foreignPath)), std::nullopt);
    EXPECT_FALSE(service.hasError());  // a failed address is silent
    test::awaitTask(service.sendReply(QUuid::createUuid(), "lost"));
    EXPECT_TRUE(service.hasError());
    EXPECT_FALSE(service.isSending());
}

TEST(SupportServiceTest, ClearingDropsWhatLoadsStillRunningBringBack) {
    auto user = test::makeSignedInUser("Switching User");
    SupportService service(*user.client, DeviceType::macos);
    ASSERT_TRUE(test::awaitTask(service.createTicket("Mine", TicketCategory::bugReport, "B", std::nullopt, std::nullopt)));
    auto load = service.loadTickets(true);
    auto detail = service.loadTicketDetail(service.tickets()[0].id, true);
    service.clear();
    test::awaitTask(std::move(load));
    test::awaitTask(std::move(detail));
    EXPECT_TRUE(service.tickets().isEmpty());
    EXPECT_FALSE(service.currentTicket());
    EXPECT_FALSE(service.isLoadingList());
    EXPECT_FALSE(service.isLoadingDetail());
}

// A second user's attempts on the first user's ticket, and hostile writes on their own.
struct TicketOwner {
    test::TestUser owner = test::makeSignedInUser("Owner");
    SupportRepository support{*owner.client};
    QUuid ticket = test::awaitTask(support.createTicket("Private", TicketCategory::accountBilling, "Card", DeviceType::macos,
                                                        std::nullopt, std::nullopt));
    TicketAttachmentDTO file = test::awaitTask(support.uploadAttachment(ticket, std::nullopt, "secret", "card.txt", "text/plain"));
};


qsizetype readSupportRows(BackendClient& c, const char* table, const char* column, const QUuid& value) {
    FilterBuilder query = c.from(QString::fromLatin1(table)).select();
    query.eq(QString::fromLatin1(column), value);
    return test::rowsOutcome(query.value<QList<SupportRow>>());
}

qsizetype insertSupportRow(BackendClient& c, const char* table, const QJsonObject& row) {
    return test::rowsOutcome(c.from(QString::fromLatin1(table)).insertJson(test::compactJson(row), {Returning::Representation, std::nullopt}).value<QList<SupportRow>>());
}

TEST(SupportAccessTest, ATicketAndItsFilesAreTheOwnersAlone) {
    TicketOwner o;
    staffMessage(o.ticket, "internal", true);
    for (const char* name : {"Invitee", "Stranger"}) {
        auto other = test::makeSignedInUser(name);
        BackendClient& c = *other.client;
        SupportRepository theirs(c);
        const QUuid own = test::awaitTask(theirs.createTicket("Mine", TicketCategory::bugReport, "x", DeviceType::macos,
                                                              std::nullopt, std::nullopt));
        const QString me = upperUUIDString(other.id());
        const QString ownerFolder = upperUUIDString(o.owner.id()) + u'/' + upperUUIDString(o.ticket);
        const struct {
            const char* attempt;
            qsizetype reached;
        } attempts[] = {
            {"owner's ticket", readSupportRows(c, "support_tickets", "id", o.ticket)},
            {"owner's messages", readSupportRows(c, "ticket_messages", "ticket_id", o.ticket)},
            {"owner's attachments", readSupportRows(c, "ticket_attachments", "ticket_id", o.ticket)},
            {"owner's tickets in the list", test::awaitTask(theirs.fetchMyTickets()).size() - 1},
            {"message on owner's ticket",
             insertSupportRow(c, "ticket_messages", {{"ticket_id", upperUUIDString(o.ticket)}, {"sender_id", me},
                                              {"sender_type", "user"}, {"body", "hi"}})},
            {"own message as staff",
             insertSupportRow(c, "ticket_messages", {{"ticket_id", upperUUIDString(own)}, {"sender_id", me},
                                              {"sender_type", "admin"}, {"body", "hi"}})},
            {"own message as another sender",
             insertSupportRow(c, "ticket_messages", {{"ticket_id", upperUUIDString(own)}, {"sender_id", upperUUIDString(o.owner.id())},
                                              {"sender_type", "user"}, {"body", "hi"}})},
            {"own message marked internal",
             insertSupportRow(c, "ticket_messages", {{"ticket_id", upperUUIDString(own)}, {"sender_id", me},
                                              {"sender_type", "user"}, {"body", "hi"}, {"is_internal", true}})},
            {"attachment row for owner's file",
             insertSupportRow(c, "ticket_attachments", {{"ticket_id", upperUUIDString(own)}, {"uploaded_by", me},
                                                 {"file_name", "card.txt"}, {"file_size", 6}, {"content_type", "text/plain"},
                                                 {"storage_path", o.file.storagePath}})},
            {"upload into owner's folder",
             test::rowsOutcome(c.storage().from("ticket-attachments").upload(ownerFolder + "/x.txt", "x"))},
            {"upload under another user's ticket in own folder",
             test::rowsOutcome(c.storage().from("ticket-attachments").upload(me + u'/' + upperUUIDString(o.ticket) + "/x.txt", "x"))},
            {"upload one folder deeper",
             test::rowsOutcome(c.storage().from("ticket-attachments").upload(me + u'/' + upperUUIDString(own) + "/sub/x.txt", "x"))},
            {"upload with a control character",
             test::rowsOutcome(c.storage().from("ticket-attachments").upload(me + u'/' + upperUUIDString(own) + "/a\x01.txt", "x"))},
            {"upload with \"..\" in the name",
             test::rowsOutcome(c.storage().from("ticket-attachments").upload(me + u'/' + upperUUIDString(own) + "/a..txt", "x"))},
            {"download owner's file", test::rowsOutcome(c.storage().from("ticket-attachments").download(o.file.storagePath))},
            {"sign owner's file", test::rowsOutcome(c.storage().from("ticket-attachments").createSignedURL(o.file.storagePath, 60))},
        };
        for (const auto& a : attempts) EXPECT_EQ(a.reached, 0) << a.attempt << " by " << name;
        // What is theirs works.
        EXPECT_EQ(test::rowsOutcome(c.storage().from("ticket-attachments").upload(me + u'/' + upperUUIDString(own) + "/ok.txt", "x")), 1);
    }
    // The owner never sees the internal note, in the thread or in the counts.
    const auto thread = test::awaitTask(o.support.fetchMessages(o.ticket));
    EXPECT_EQ(thread.size(), 1);
    EXPECT_EQ(readSupportRows(*o.owner.client, "ticket_messages", "ticket_id", o.ticket), 1);
    EXPECT_EQ(test::awaitTask(o.support.fetchMyTickets())[0].messageCount, 1);
}

}  // namespace
