// The tab engine's own rules: typed addresses, allowed keys, the screen effect and the
// script actions it accepts.
#include "BrowserTestSupport.h"
#include "Platform/Log.h"
#include "TamveloBrowser/WebEnginePage.h"
#include "TamveloBrowser/WebViewService.h"
#include "support/AwaitTask.h"
#include "support/TestSupport.h"

#include <QHttpServer>
#include <QHttpServerResponse>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

namespace tamvelo {
namespace {

struct TypedCase {
    const char* name;
    QString text;
    bool looksLikeURL;
};
TAMVELO_PRINT_CASE_BY_NAME(TypedCase)

class LooksLikeURLTest : public ::testing::TestWithParam<TypedCase> {};

TEST_P(LooksLikeURLTest, Decides) { EXPECT_EQ(WebViewService::looksLikeURL(GetParam().text), GetParam().looksLikeURL); }

INSTANTIATE_TEST_SUITE_P(Cases, LooksLikeURLTest, ::testing::Values(
    TypedCase{"Domain", QStringLiteral("example.com"), true},
    TypedCase{"Localhost", QStringLiteral("localhost:3000"), true},
    TypedCase{"Address", QStringLiteral("192.168.1.10/deck"), true},
    TypedCase{"PortAfterSubdomain", QStringLiteral("deck.example.com:8080/x"), true},
    TypedCase{"ShortEnding", QStringLiteral("a.b"), false},
    TypedCase{"Word", QStringLiteral("hello"), false},
    TypedCase{"Space", QStringLiteral("my deck.com"), false},
    TypedCase{"AboutBlank", QStringLiteral("about:blank"), false}),
    [](const auto& info) { return std::string(info.param.name); });

class WebViewServiceTest : public ::testing::Test {
protected:
    WebViewService service{test::sharedQmlEngine()};
    AnyCodableObject payload(std::initializer_list<std::pair<const QString, AnyCodableValue>> members) {
        return AnyCodableObject(members);
    }
};

TEST_F(WebViewServiceTest, TypedTextThatIsNoAddressIsIgnoredWithoutAnError) {
    service.loadURL(QStringLiteral("   "));
    service.loadURL(QStringLiteral("hello"));
    EXPECT_FALSE(service.error());
    service.loadURL(QStringLiteral("file:///tmp/x.html"));
    ASSERT_TRUE(service.error());
    EXPECT_EQ(service.error()->value(), BrowserError::Case(BrowserError::InvalidURL{QStringLiteral("file:///tmp/x.html")}));
}

// A server's answer with an error status and a body is a page, shown as a browser shows it; a
// load that gets no answer at all is an error that names its address in plain words.
TEST_F(WebViewServiceTest, AnErrorStatusWithABodyIsAPageAndANoAnswerIsAnErrorNamingTheAddress) {
    QHttpServer answering;
    answering.route(QStringLiteral("/"), [] {
        return QHttpServerResponse("application/json", QByteArray(R"({"message":"no such record"})"),
                                   QHttpServerResponse::StatusCode::NotFound);
    });
    const quint16 answeringPort = answering.listen(QHostAddress::LocalHost, 0);
    QTcpServer hangingUp;  // takes each connection and closes it unanswered
    ASSERT_TRUE(hangingUp.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&hangingUp, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* socket = hangingUp.nextPendingConnection()) {
            socket->close();
            socket->deleteLater();
        }
    });
    const struct {
        const char* name;
        QUrl url;
        bool fails;
    } cases[] = {
        {"404 with a body", QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(answeringPort)), false},
        {"no answer", QUrl(QStringLiteral("http://127.0.0.1:%1/deck").arg(hangingUp.serverPort())), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WebViewService tab{test::sharedQmlEngine()};
        bool ended = false;
        QObject::connect(&tab.page(), &WebEnginePage::loadSucceeded, [&] { ended = true; });
        QObject::connect(&tab.page(), &WebEnginePage::loadFailed, [&] { ended = true; });
        tab.load(c.url);
        ASSERT_TRUE(test::waitFor([&] { return ended; }));
        if (!c.fails) {
            EXPECT_FALSE(tab.error()) << tab.error()->errorDescription().toStdString();
            const QString body = test::awaitTask(tab.page().evaluate(QStringLiteral("document.body.innerText"),
                                                                     WebEnginePage::World::page)).toString();
            EXPECT_TRUE(body.contains(QLatin1String("no such record"))) << body.toStdString();
            continue;
        }
        ASSERT_TRUE(tab.error());
        const QString shown = tab.error()->errorDescription();
        EXPECT_TRUE(shown.contains(c.url.toDisplayString())) << shown.toStdString();
        EXPECT_FALSE(shown.contains(QLatin1Char('<'))) << shown.toStdString();
    }
}

// After a page loaded, an address that refuses: the bar shows the failed address, and Retry
// asks for that address again (never the page that loaded before), until it answers.
TEST_F(WebViewServiceTest, RetryAfterAFailedLoadAsksForTheFailedAddressWhichTheBarShows) {
    int earlierPageLoads = 0;
    QHttpServer earlier;
    earlier.route(QStringLiteral("/"), [&] {
        ++earlierPageLoads;
        return QHttpServerResponse("text/html", QByteArray("<body>earlier page</body>"));
    });
    const quint16 earlierPort = earlier.listen(QHostAddress::LocalHost, 0);
    int tries = 0;
    bool answers = false;  // the failing address closes each connection unanswered until then
    QTcpServer failing;
    ASSERT_TRUE(failing.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&failing, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* socket = failing.nextPendingConnection()) {
            ++tries;
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            if (!answers) {
                socket->close();
                continue;
            }
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                if (!socket->readAll().contains("\r\n\r\n")) return;
                const QByteArray body("<body>back again</body>");
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: " +
                              QByteArray::number(body.size()) + "\r\n\r\n" + body);
                socket->disconnectFromHost();
            });
        }
    });
    const QUrl earlierURL(QStringLiteral("http://127.0.0.1:%1/").arg(earlierPort));
    const QUrl failingURL(QStringLiteral("http://127.0.0.1:%1/deck").arg(failing.serverPort()));
    WebViewService tab{test::sharedQmlEngine()};
    int succeeded = 0;
    int failed = 0;
    QObject::connect(&tab.page(), &WebEnginePage::loadSucceeded, [&] { ++succeeded; });
    QObject::connect(&tab.page(), &WebEnginePage::loadFailed, [&](bool cancelled) { failed += cancelled ? 0 : 1; });
    tab.load(earlierURL);
    ASSERT_TRUE(test::waitFor([&] { return succeeded == 1; }));
    tab.load(failingURL);
    ASSERT_TRUE(test::waitFor([&] { return failed == 1; }));
    ASSERT_TRUE(tab.error());
    EXPECT_EQ(tab.property("urlText").toString(), failingURL.toString());

    const int triesBefore = tries;
    tab.reload();  // the error card's Retry
    ASSERT_TRUE(test::waitFor([&] { return failed == 2 || succeeded == 2; }));
    EXPECT_EQ(failed, 2);
    EXPECT_GT(tries, triesBefore);
    EXPECT_EQ(earlierPageLoads, 1);
    EXPECT_TRUE(tab.error());
    EXPECT_EQ(tab.property("urlText").toString(), failingURL.toString());

    answers = true;
    tab.reload();
    ASSERT_TRUE(test::waitFor([&] { return succeeded == 2 || failed == 3; }));
    EXPECT_EQ(succeeded, 2);
    EXPECT_FALSE(tab.error());
    EXPECT_EQ(earlierPageLoads, 1);
    EXPECT_EQ(tab.property("urlText").toString(), failingURL.toString());
    const QString body = test::awaitTask(tab.page().evaluate(QStringLiteral("document.body.innerText"),
                                                             WebEnginePage::World::page)).toString();
    EXPECT_EQ(body, QStringLiteral("back again"));
}

TEST_F(WebViewServiceTest, TheSameScreenEffectTwiceIsLoggedOnce) {
    LogCapture capture;
    service.setScreenEffect(ScreenEffect::black);
    service.setScreenEffect(ScreenEffect::black);
    EXPECT_EQ(capture.messages(QStringLiteral("Browser")), QStringList{QStringLiteral("Screen effect: black")});
    EXPECT_EQ(service.screenEffect(), ScreenEffect::black);
}

TEST_F(WebViewServiceTest, APlatformReportCountsOnlyFromTheIsolatedWorld) {
    const auto report = payload({{QStringLiteral("platform"), AnyCodableValue::string(QStringLiteral("reveal-js"))},
                                 {QStringLiteral("currentSlide"), AnyCodableValue::null()},
                                 {QStringLiteral("faviconURL"), AnyCodableValue::string(QStringLiteral("https://d.example/i.png"))}});
    service.handleBridgeAction(QStringLiteral("tamveloTVL"), QStringLiteral("platformDetected"), report);
    EXPECT_EQ(service.detectedPlatform(), PresentationPlatform::unknown);
    EXPECT_FALSE(service.navigationState().faviconURL);
    service.handleBridgeAction(QStringLiteral("tamveloBridge"), QStringLiteral("platformDetected"), report);
    EXPECT_EQ(service.detectedPlatform(), PresentationPlatform::revealJS);
    EXPECT_FALSE(service.currentSlideNumber());
    EXPECT_EQ(service.navigationState().faviconURL, QUrl(QStringLiteral("https://d.example/i.png")));
    // An unknown id leaves the platform, but its slide still counts.
    service.handleBridgeAction(QStringLiteral("tamveloBridge"), QStringLiteral("platformDetected"),
                               payload({{QStringLiteral("platform"), AnyCodableValue::string(QStringLiteral("keynote"))},
                                        {QStringLiteral("currentSlide"), AnyCodableValue::integer(4)}}));
    EXPECT_EQ(service.detectedPlatform(), PresentationPlatform::revealJS);
    EXPECT_EQ(service.currentSlideNumber(), 4);
}

TEST_F(WebViewServiceTest, OnlyWebFaviconAddressesWithAHostAreKept) {
    const auto check = [](const AnyCodableValue& value) { return WebViewService::validatedFaviconURL(&value).has_value(); };
    EXPECT_TRUE(check(AnyCodableValue::string(QStringLiteral("http://d.example/favicon.ico"))));
    EXPECT_FALSE(check(AnyCodableValue::string(QStringLiteral("data:image/png;base64,AAAA"))));
    EXPECT_FALSE(check(AnyCodableValue::string(QStringLiteral("ftp://d.example/i.png"))));
    EXPECT_FALSE(check(AnyCodableValue::string(QString())));
    EXPECT_FALSE(check(AnyCodableValue::integer(3)));
    EXPECT_FALSE(WebViewService::validatedFaviconURL(nullptr));
}

TEST_F(WebViewServiceTest, UnknownActionsAndPageErrorsAreOnlyLogged) {
    LogCapture capture;
    service.handleBridgeAction(QStringLiteral("tamveloTVL"), QStringLiteral("dance"), {});
    service.handleBridgeAction(QStringLiteral("tamveloTVL"), QStringLiteral("tvlMessage"), {});  // no bridge yet
    service.handleBridgeAction(QStringLiteral("tamveloBridge"), QStringLiteral("slideChanged"),
                               payload({{QStringLiteral("slide"), AnyCodableValue::integer(7)}}));
    EXPECT_EQ(service.currentSlideNumber(), 7);
    const auto records = capture.records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].format, QStringLiteral("Unknown message action: %s"));
    EXPECT_EQ(records[0].message, QStringLiteral("Unknown message action: <private>"));
}

}  // namespace
}  // namespace tamvelo
