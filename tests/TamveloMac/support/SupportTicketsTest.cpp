// Support requests against the stand-in, through what the support screen uses: a new request
// with a file attached, support's answer and the user's reply in the thread, a file sent with a
// new request while another thread is open, the tabs; the form's rules for files; and the
// screen itself showing the list and the thread.
#include "PgConnection.h"
#include "Platform/ManualClock.h"
#include "TamveloCore/RelativeDateFormatter.h"
#include "TamveloData/SupportService.h"
#include "TamveloData/UUIDString.h"
#include "TamveloMac/app/MacAppState.h"
#include "TamveloMac/settings/SettingsModel.h"
#include "TamveloMac/support/NewTicketForm.h"
#include "TamveloMac/support/SupportTicketsModel.h"
#include "ShellTestSupport.h"
#include "ViewEngine.h"
#include "ViewStyleFixture.h"
#include "support/BackendStandIn.h"
#include "support/BackendTestUser.h"
#include "support/QuickItems.h"
#include "support/RunUntil.h"

#include <QFile>
#include <QScopeGuard>
#include <functional>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace tamvelo {
namespace {

// Support staff answering, as the support desk does, outside the user's reach.
void staffAnswer(const QString& ticketId, const QString& body) {
    test::BackendStandIn::shared().database().exec(
        "INSERT INTO public.ticket_messages (ticket_id, sender_id, sender_type, body, is_internal) "
        "SELECT t.id, t.user_id, 'admin', $2, false FROM public.support_tickets t WHERE t.id = $1::uuid",
        {ticketId.toLower().toUtf8(), body.toUtf8()});
}

QString writeFile(const test::ScratchDir& dir, const QString& name, const QByteArray& data) {
    QFile file(dir.file(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
    return file.fileName();
}

class SupportTicketsTest : public test::ViewStyleFixture {
protected:
    test::TestUser m_user = test::makeSignedInUser(QStringLiteral("Ticket Writer"));
    SupportService m_service{*m_user.client, DeviceType::macos};
    SupportTicketsModel m_tickets;
    NewTicketForm m_form;

    void SetUp() override {
        m_tickets.setService(&m_service);
        m_form.setService(&m_service);
    }
    // Fills the form and submits it; the new request's row.
    QVariantMap submit(const QString& subject, const QString& category = QStringLiteral("bug_report")) {
        m_form.setCategory(category);
        m_form.setSubject(subject);
        m_form.setBody(QStringLiteral("It stops at slide 3.\n"));
        bool submitted = false;
        const auto watch = QObject::connect(&m_form, &NewTicketForm::submitted, [&] { submitted = true; });
        m_form.submit();
        EXPECT_TRUE(test::runUntil([&] { return submitted; }, 20000));
        QObject::disconnect(watch);
        for (const QVariant& row : m_tickets.tickets())
            if (row.toMap().value("subject") == subject.trimmed()) return row.toMap();
        return {};
    }
};

TEST_F(SupportTicketsTest, ARequestWithAFileThenAnAnswerAndAReplyInItsThread) {
    EXPECT_FALSE(m_form.canSubmit());
    ASSERT_TRUE(m_form.addAttachment(QUrl::fromLocalFile(writeFile(m_dir, "crash log.txt", "trace\n")).toString()));
    const QVariantMap row = submit(QStringLiteral("  Crash on start\t"));
    ASSERT_FALSE(row.isEmpty()) << "the new request is not in the list";
    EXPECT_EQ(row.value("status"), "open");
    EXPECT_EQ(row.value("category"), "bugReport");
    EXPECT_EQ(row.value("subject"), "Crash on start");  // spaces and tabs around it are gone

    staffAnswer(row.value("id").toString(), QStringLiteral("Which version?"));
    m_tickets.selectTicket(row.value("id").toString());
    ASSERT_TRUE(test::runUntil([&] { return !m_service.isLoadingDetail() && m_tickets.messages().size() == 2; }, 20000));
    EXPECT_EQ(m_tickets.ticket().value("subject"), "Crash on start");
    EXPECT_TRUE(m_tickets.ticket().value("number").toString().startsWith('#'));
    const QVariantList attachments = m_tickets.attachments();
    ASSERT_EQ(attachments.size(), 1);
    EXPECT_EQ(attachments[0].toMap().value("name"), "crash log.txt");
    EXPECT_EQ(attachments[0].toMap().value("size"), 6);

    EXPECT_FALSE(m_tickets.sendReply(QStringLiteral(" \t ")));  // nothing to send
    ASSERT_TRUE(m_tickets.sendReply(QStringLiteral("  1.2.3  ")));
    ASSERT_TRUE(test::runUntil([&] { return !m_service.isSending() && m_tickets.messages().size() == 3; }, 20000));
    const QVariantList thread = m_tickets.messages();
    EXPECT_EQ(thread[0].toMap().value("body"), "It stops at slide 3.\n");  // line breaks stay
    EXPECT_TRUE(thread[0].toMap().value("fromUser").toBool());
    EXPECT_EQ(thread[1].toMap().value("body"), "Which version?");
    EXPECT_FALSE(thread[1].toMap().value("fromUser").toBool());
    EXPECT_EQ(thread[2].toMap().value("body"), "1.2.3");
    EXPECT_TRUE(thread[2].toMap().value("fromUser").toBool());
    EXPECT_FALSE(m_service.hasError()) << m_service.errorText().toStdString();

    // The same thread read afresh, as the next visit shows it.
    SupportService later(*m_user.client, DeviceType::macos);
    SupportTicketsModel again;
    again.setService(&later);
    again.selectTicket(row.value("id").toString());
    ASSERT_TRUE(test::runUntil([&] { return !later.isLoadingDetail() && again.messages().size() == 3; }, 20000));
    EXPECT_EQ(again.attachments().size(), 1);
}

// A new request sent with a file while another request's thread is open: the file is the new
// request's, and the open thread does not list it.
TEST_F(SupportTicketsTest, AFileSentWithANewRequestStaysOutOfTheOpenThread) {
    const QVariantMap first = submit(QStringLiteral("First request"));
    ASSERT_FALSE(first.isEmpty());
    m_tickets.selectTicket(first.value("id").toString());
    ASSERT_TRUE(test::runUntil([&] { return !m_service.isLoadingDetail() && m_tickets.messages().size() == 1; }, 20000));
    ASSERT_TRUE(m_tickets.attachments().isEmpty());

    ASSERT_TRUE(m_form.addAttachment(writeFile(m_dir, "screen.txt", "frozen\n")));
    const QVariantMap second = submit(QStringLiteral("Second request"));
    ASSERT_FALSE(second.isEmpty());
    EXPECT_EQ(m_tickets.ticket().value("id"), first.value("id"));
    EXPECT_TRUE(m_tickets.attachments().isEmpty());

    m_tickets.selectTicket(second.value("id").toString());
    ASSERT_TRUE(test::runUntil([&] { return !m_service.isLoadingDetail() && m_tickets.ticket().value("id") == second.value("id"); }, 20000));
    ASSERT_EQ(m_tickets.attachments().size(), 1);
    EXPECT_EQ(m_tickets.attachments()[0].toMap().value("name"), "screen.txt");
    EXPECT_FALSE(m_service.hasError()) << m_service.errorText().toStdString();
}

TEST_F(SupportTicketsTest, ResolvedRequestsMoveToTheSecondTab) {
    const QVariantMap row = submit(QStringLiteral("Billing question"), QStringLiteral("account_billing"));
    ASSERT_FALSE(row.isEmpty());
    test::BackendStandIn::shared().database().exec("UPDATE public.support_tickets SET status = 'resolved' WHERE id = $1::uuid",
                                                   {row.value("id").toString().toLower().toUtf8()});
    m_tickets.load();
    ASSERT_TRUE(test::runUntil([&] { return !m_service.isLoadingList() && m_tickets.tickets().isEmpty(); }, 20000));
    m_tickets.setSelectedTab(1);
    ASSERT_EQ(m_tickets.tickets().size(), 1);
    EXPECT_EQ(m_tickets.tickets()[0].toMap().value("status"), "resolved");
}

// The requests of the signed-in user that carry `subject`, read afresh.
int requestsNamed(SupportService& service, const QString& subject) {
    service.reload();
    EXPECT_TRUE(test::runUntil([&] { return !service.isLoadingList(); }, 20000));
    int count = 0;
    for (const auto& ticket : service.tickets()) count += ticket.subject == subject;
    return count;
}

// The form stays busy from the press until every file is attached: a second press while the
// files are still going makes no second request.
TEST_F(SupportTicketsTest, TheFormIsBusyForTheWholeSendAndASecondPressSendsNothing) {
    ASSERT_TRUE(m_form.addAttachment(writeFile(m_dir, "one.txt", "1")));
    ASSERT_TRUE(m_form.addAttachment(writeFile(m_dir, "two.txt", "2")));
    m_form.setCategory(QStringLiteral("bug_report"));
    m_form.setSubject(QStringLiteral("Pressed twice"));
    m_form.setBody(QStringLiteral("Body"));
    bool submitted = false;
    bool busyWhileFilesWent = true;
    QObject::connect(&m_form, &NewTicketForm::submitted, [&] { submitted = true; });
    // The request exists once the service's own flag falls: the files are still to go.
    QObject::connect(&m_service, &SupportService::isSendingChanged, [&] {
        if (m_service.isSending() || submitted) return;
        busyWhileFilesWent = busyWhileFilesWent && m_form.isSending() && !m_form.canSubmit();
        m_form.submit();
    });
    m_form.submit();
    EXPECT_TRUE(m_form.isSending());
    m_form.submit();
    ASSERT_TRUE(test::runUntil([&] { return submitted; }, 20000));
    EXPECT_TRUE(busyWhileFilesWent);
    EXPECT_FALSE(m_form.isSending());
    EXPECT_EQ(requestsNamed(m_service, QStringLiteral("Pressed twice")), 1);
    EXPECT_EQ(m_service.tickets().first().attachmentCount, 2);
}

// A file the backend does not take keeps the sheet open and is named; the next press sends only
// that file, to the same request.
TEST_F(SupportTicketsTest, AFileThatWasNotAttachedIsNamedAndSentAgainToTheSameRequest) {
    auto& database = test::BackendStandIn::shared().database();
    database.exec("CREATE FUNCTION public.test_refuse_attachment() RETURNS trigger LANGUAGE plpgsql AS "
                  "$$BEGIN IF NEW.file_name = 'refused.txt' THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END$$");
    database.exec("CREATE TRIGGER test_refuse_attachment BEFORE INSERT ON public.ticket_attachments "
                  "FOR EACH ROW EXECUTE FUNCTION public.test_refuse_attachment()");
    const auto dropTrigger = [&] {
        database.exec("DROP TRIGGER IF EXISTS test_refuse_attachment ON public.ticket_attachments");
        database.exec("DROP FUNCTION IF EXISTS public.test_refuse_attachment()");
    };
    ASSERT_TRUE(m_form.addAttachment(writeFile(m_dir, "kept.txt", "kept")));
    ASSERT_TRUE(m_form.addAttachment(writeFile(m_dir, "refused.txt", "later")));
    m_form.setCategory(QStringLiteral("bug_report"));
    m_form.setSubject(QStringLiteral("Half attached"));
    m_form.setBody(QStringLiteral("Body"));
    bool submitted = false;
    QObject::connect(&m_form, &NewTicketForm::submitted, [&] { submitted = true; });
    m_form.submit();
    const bool settled = test::runUntil([&] { return !m_form.isSending(); }, 20000);
    dropTrigger();
    ASSERT_TRUE(settled);
    EXPECT_FALSE(submitted) << "the sheet closed with a file left behind";
    EXPECT_TRUE(m_form.isRetrying());
    ASSERT_EQ(m_form.attachments().size(), 1);
    EXPECT_EQ(m_form.attachments()[0].toMap().value("name"), "refused.txt");
    EXPECT_TRUE(m_form.attachmentError().endsWith("refused.txt")) << m_form.attachmentError().toStdString();

    m_form.submit();
    ASSERT_TRUE(test::runUntil([&] { return submitted; }, 20000));
    EXPECT_EQ(requestsNamed(m_service, QStringLiteral("Half attached")), 1);
    EXPECT_EQ(m_service.tickets().first().attachmentCount, 2);
}

// A name the ticket cannot store is refused when the file is added, before any request exists.
TEST_F(SupportTicketsTest, ANameWithTwoDotsIsRefusedWhenAdded) {
    EXPECT_FALSE(m_form.addAttachment(writeFile(m_dir, "notes..txt", "x")));
    EXPECT_EQ(m_form.attachmentError(), "notes..txt can't be attached: rename the file and try again.");
    EXPECT_TRUE(m_form.attachments().isEmpty());
}

// Opening a stored file that cannot be opened says so, naming the file.
TEST_F(SupportTicketsTest, AnAttachmentThatCannotBeOpenedSaysSo) {
    ASSERT_TRUE(m_form.addAttachment(writeFile(m_dir, "shot.txt", "x")));
    const QVariantMap row = submit(QStringLiteral("Open me"));
    ASSERT_FALSE(row.isEmpty());
    m_tickets.selectTicket(row.value("id").toString());
    ASSERT_TRUE(test::runUntil([&] { return !m_service.isLoadingDetail() && m_tickets.attachments().size() == 1; }, 20000));
    const QString path = m_tickets.attachments()[0].toMap().value("path").toString();
    QList<QUrl> opened;
    SupportTicketsModel::setOpener([&](const QUrl& url) {
        opened.append(url);
        return true;
    });
    m_tickets.openAttachment(path);
    ASSERT_TRUE(test::runUntil([&] { return !opened.isEmpty(); }, 20000));
    EXPECT_TRUE(m_tickets.attachmentError().isEmpty());

    SupportTicketsModel::setOpener([](const QUrl&) { return false; });  // nothing opens it
    m_tickets.openAttachment(path);
    EXPECT_TRUE(test::runUntil([&] { return !m_tickets.attachmentError().isEmpty(); }, 20000));
    EXPECT_EQ(m_tickets.attachmentError(), "shot.txt couldn't be opened.");
}

TEST_F(SupportTicketsTest, FilesThatCannotGoAreRefusedWhenAdded) {
    const QString big = m_dir.file("big.bin");
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(NewTicketForm::kMaxFileBytes + 1));
    }
    const QString small = writeFile(m_dir, "a.txt", "a");
    const struct {
        const char* name;
        QString path;
        const char* error;  // empty: added
    } cases[] = {{"fits", small, ""},
                 {"sameName", small, "A file named a.txt is already attached."},
                 {"tooLarge", big, "big.bin is larger than 10 MB."},
                 {"missing", m_dir.file("gone.txt"), "gone.txt cannot be read."},
                 {"folder", m_dir.path(), " cannot be read."}};
    for (const auto& c : cases) {
        const bool added = m_form.addAttachment(c.path);
        EXPECT_EQ(added, !*c.error) << c.name;
        if (*c.error) EXPECT_TRUE(m_form.attachmentError().endsWith(QString::fromUtf8(c.error))) << c.name << ": "
                                                                                               << m_form.attachmentError().toStdString();
        else EXPECT_TRUE(m_form.attachmentError().isEmpty()) << c.name;
    }
    EXPECT_EQ(m_form.attachments().size(), 1);
    for (int i = 0; i < NewTicketForm::kMaxFiles - 1; ++i)
        EXPECT_TRUE(m_form.addAttachment(writeFile(m_dir, QStringLiteral("f%1.txt").arg(i), "x")));
    EXPECT_FALSE(m_form.canAttach());
    EXPECT_FALSE(m_form.addAttachment(writeFile(m_dir, "one-more.txt", "x")));
    m_form.removeAttachment(0);
    EXPECT_TRUE(m_form.canAttach());
}

// The sheet as the program shows it: the submit button until the press, then the busy
// placeholder for the whole send, and closed once the request exists with its file.
TEST_F(SupportTicketsTest, TheSheetShowsItIsBusyUntilTheFilesAreAttached) {
    test::ViewEngine engine;
    registerViewStyle(engine);
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Support", &m_service);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Tamvelo\nMacNewTicketSheet {}", QUrl(QStringLiteral("qrc:/tests/Sheet.qml")));
    std::unique_ptr<QQuickItem> sheet(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_TRUE(sheet) << component.errorString().toStdString();
    QQuickWindow window;
    window.resize(500, 520);
    sheet->setParentItem(window.contentItem());
    window.show();
    auto* form = sheet->findChild<NewTicketForm*>();
    ASSERT_TRUE(form);
    auto* submitButton = sheet->findChild<QQuickItem*>(QStringLiteral("submitTicketButton"));
    auto* busy = sheet->findChild<QQuickItem*>(QStringLiteral("ticketSendingPlaceholder"));
    ASSERT_TRUE(submitButton && busy);
    EXPECT_TRUE(submitButton->isVisible());
    EXPECT_FALSE(submitButton->isEnabled());
    EXPECT_FALSE(busy->isVisible());

    ASSERT_TRUE(form->addAttachment(writeFile(m_dir, "sheet.txt", "x")));
    form->setCategory(QStringLiteral("general_question"));
    form->setSubject(QStringLiteral("From the sheet"));
    form->setBody(QStringLiteral("Body"));
    EXPECT_TRUE(submitButton->isEnabled());
    bool closed = false;
    bool busyWhileFilesWent = true;
    QObject::connect(sheet.get(), SIGNAL(dismissRequested()), &window, SLOT(hide()));
    QObject::connect(&window, &QWindow::visibleChanged, [&](bool visible) { closed = closed || !visible; });
    QObject::connect(&m_service, &SupportService::isSendingChanged, [&] {
        if (!m_service.isSending() && !closed) busyWhileFilesWent = busyWhileFilesWent && busy->isVisible() && !submitButton->isVisible();
    });
    form->submit();
    EXPECT_TRUE(busy->isVisible());
    EXPECT_FALSE(submitButton->isVisible());
    ASSERT_TRUE(test::runUntil([&] { return closed; }, 20000));
    EXPECT_TRUE(busyWhileFilesWent);
}

// The chosen category's card is filled with its colour; its symbol and title turn white on it,
// readable, while the other cards keep their coloured symbols on a pale tint.
TEST_F(SupportTicketsTest, TheChosenCategoryStaysReadable) {
    test::ViewEngine engine;
    registerViewStyle(engine);
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Support", &m_service);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Tamvelo\nMacNewTicketSheet {}", QUrl(QStringLiteral("qrc:/tests/Sheet.qml")));
    std::unique_ptr<QQuickItem> sheet(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_TRUE(sheet) << component.errorString().toStdString();
    QQuickWindow window;
    window.resize(500, 520);
    sheet->setParentItem(window.contentItem());
    window.show();
    auto* form = sheet->findChild<NewTicketForm*>();
    ASSERT_TRUE(form);
    for (const char* category : {"bug_report", "feature_request", "account_billing", "general_question"}) {
        form->setCategory(QString::fromLatin1(category));
        test::settle();
        const QImage shot = window.grabWindow();
        auto* card = test::findItem(sheet.get(), QStringLiteral("categoryCard_") + category);
        ASSERT_TRUE(card) << category;
        auto* symbol = test::findItem(card, QStringLiteral("categorySymbol"));
        ASSERT_TRUE(symbol) << category;
        const QRect box = symbol->mapRectToScene(QRectF(0, 0, symbol->width(), symbol->height())).toAlignedRect();
        int white = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                const QColor pixel = shot.pixelColor(x * shot.width() / window.width(), y * shot.height() / window.height());
                white += pixel.red() > 230 && pixel.green() > 230 && pixel.blue() > 230;
            }
        EXPECT_GE(white, box.width() * box.height() / 10) << category << ": the symbol does not stand out on its card";
    }
}

TEST_F(SupportTicketsTest, TheScreenListsTheRequestsAndShowsTheChosenThread) {
    const QVariantMap row = submit(QStringLiteral("Slides stay black"));
    ASSERT_FALSE(row.isEmpty());
    // Half a second after the request was written, whatever the backend's clock says.
    ManualClock clock;
    const QDateTime written = row.value("updatedAt").toDateTime();
    ASSERT_TRUE(written.isValid());
    clock.setWallTime(written.addMSecs(500));
    Clock* const previousClock = Clock::setShared(&clock);
    const auto restoreClock = qScopeGuard([&] { Clock::setShared(previousClock); });
    test::ViewEngine engine;
    registerViewStyle(engine);
    MacAppState appState;
    test::RecordingShell shell;
    SettingsModel settings(m_defaults, {.closeSettings = [&] { appState.setIsShowingSettings(false); },
                                        .quit = [&] { shell.quit(); }});
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Support", &m_service);
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Settings", &settings);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Tamvelo\nSupportTicketsView { width: 900; height: 600 }",
                      QUrl(QStringLiteral("qrc:/tests/Support.qml")));
    std::unique_ptr<QQuickItem> view(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_TRUE(view) << component.errorString().toStdString();
    QQuickWindow window;
    window.resize(900, 600);
    view->setParentItem(window.contentItem());
    window.show();
    // Rows and the thread are made by views: looked for among the drawn items.
    const std::function<QQuickItem*(QQuickItem*, const std::function<bool(QQuickItem*)>&)> drawn =
        [&](QQuickItem* item, const std::function<bool(QQuickItem*)>& wanted) -> QQuickItem* {
        if (wanted(item)) return item;
        for (QQuickItem* child : item->childItems())
            if (QQuickItem* found = drawn(child, wanted)) return found;
        return nullptr;
    };
    const auto named = [&](const char* name) {
        return drawn(view.get(), [name](QQuickItem* item) { return item->objectName() == QLatin1String(name); });
    };
    QQuickItem* rowItem = nullptr;
    ASSERT_TRUE(test::runUntil([&] {
        rowItem = drawn(view.get(), [&](QQuickItem* item) {
            return item->property("ticket").toMap().value("id") == row.value("id");
        });
        return rowItem != nullptr && !m_service.isLoadingList();
    }, 20000));
    QMetaObject::invokeMethod(rowItem, "clicked");
    ASSERT_TRUE(test::runUntil([&] {
        QQuickItem* subject = named("ticketSubject");
        return subject && subject->property("text").toString() == "Slides stay black";
    }, 20000));
    EXPECT_TRUE(test::runUntil([&] {
        QQuickItem* thread = named("ticketThread");
        return thread && thread->property("count").toInt() == 1;
    }, 10000));

    // The request was written a moment ago: the list and its thread both say so, and keep
    // saying how long ago as time goes on.
    const auto timeText = [&](const char* name) {
        QQuickItem* item = named(name);
        return item ? item->property("text").toString() : QString();
    };
    ASSERT_TRUE(test::runUntil([&] { return !timeText("messageTime").isEmpty(); }, 10000));
    const QString justNow = RelativeDateFormatter::format(written, clock.now());
    EXPECT_EQ(timeText("ticketTime"), justNow);
    EXPECT_EQ(timeText("messageTime"), justNow);
    clock.advance(std::chrono::seconds(23));
    const QString later = RelativeDateFormatter::format(written, clock.now());
    EXPECT_EQ(timeText("ticketTime"), later);
    EXPECT_EQ(timeText("messageTime"), later);
    EXPECT_TRUE(later.endsWith(QLatin1String("ago"))) << later.toStdString();
    EXPECT_TRUE(justNow.endsWith(QLatin1String("ago"))) << justNow.toStdString();
}

}  // namespace
}  // namespace tamvelo
