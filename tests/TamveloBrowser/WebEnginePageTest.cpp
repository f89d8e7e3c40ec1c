// The engine layer on the real Qt WebEngine: script worlds, the one channel in the isolated
// world, evaluation errors, and the hooks that keep a page inside its tab.
#include "BrowserTestSupport.h"
#include "PageServer.h"
#include "TamveloBrowser/PageScripts.h"
#include "TamveloBrowser/ScriptEvaluationError.h"
#include "TamveloBrowser/WebEnginePage.h"
#include "TamveloBrowser/WeakScriptMessageHandler.h"
#include "support/AwaitTask.h"

#include <gtest/gtest.h>

namespace tamvelo {
namespace {

struct Recorder final : QObject, ScriptMessage::Receiver {
    std::vector<ScriptMessage> messages;
    void didReceiveScriptMessage(const ScriptMessage& message) override { messages.push_back(message); }
    bool has(const QString& name, const QString& action) const {
        for (const auto& m : messages)
            if (m.name == name && m.body && m.body->objectValue() &&
                m.body->objectValue()->count(QStringLiteral("action")) &&
                m.body->objectValue()->at(QStringLiteral("action")).stringValue() == action)
                return true;
        return false;
    }
};

class WebEnginePageTest : public ::testing::Test {
protected:
    void SetUp() override {
        page = std::make_unique<WebEnginePage>(test::sharedQmlEngine());
        ASSERT_NE(page->view(), nullptr);
        page->addUserScript(QStringLiteral("bridge"), PageScripts::bridgeWorldSource(), WebEnginePage::World::bridge);
        page->addUserScript(QStringLiteral("relay"), PageScripts::pageWorldSource(), WebEnginePage::World::page);
        page->registerMessageReceiver(&handler);
    }
    bool open(const QString& name) {
        bool done = false, ok = false;
        auto a = QObject::connect(page.get(), &WebEnginePage::loadSucceeded, [&] { done = ok = true; });
        auto b = QObject::connect(page.get(), &WebEnginePage::loadFailed, [&] { done = true; });
        page->load(server.url(name));
        test::waitFor([&] { return done; });
        QObject::disconnect(a);
        QObject::disconnect(b);
        return ok;
    }
    QVariant eval(const QString& js, WebEnginePage::World world) { return test::awaitTask(page->evaluate(js, world)); }

    test::PageServer server;
    Recorder recorder;
    WeakScriptMessageHandler handler{&recorder, &recorder};
    std::unique_ptr<WebEnginePage> page;
};

TEST_F(WebEnginePageTest, TheBridgeLivesInTheIsolatedWorldAndThePageCannotReachIt) {
    ASSERT_TRUE(open(QStringLiteral("hostile.html")));
    ASSERT_TRUE(test::waitFor([&] { return recorder.has(QStringLiteral("tamveloBridge"), QStringLiteral("platformDetected")); }));
    const QVariantMap attempts = eval(QStringLiteral("window.__attempts"), WebEnginePage::World::page).toMap();
    EXPECT_FALSE(attempts.value(QStringLiteral("channel")).toBool());
    EXPECT_FALSE(attempts.value(QStringLiteral("post")).toBool());
    EXPECT_FALSE(attempts.value(QStringLiteral("bridge")).toBool());
    EXPECT_TRUE(eval(QStringLiteral("typeof window.TamveloBridge === 'object'"), WebEnginePage::World::bridge).toBool());
    // The forged report arrived, but only as a page message: never under the bridge's name.
    EXPECT_TRUE(recorder.has(QStringLiteral("tamveloTVL"), QStringLiteral("platformDetected")));
    for (const auto& m : recorder.messages) {
        if (m.name != QStringLiteral("tamveloBridge")) continue;
        EXPECT_NE(m.body->objectValue()->at(QStringLiteral("platform")).stringValue(), QStringLiteral("canva"));
        EXPECT_EQ(m.frameURL, server.url(QStringLiteral("hostile.html")));
    }
}

TEST_F(WebEnginePageTest, DialogsAreAnsweredAtOnceAndNeverShown) {
    ASSERT_TRUE(open(QStringLiteral("hostile.html")));
    const QVariantMap dialogs = eval(QStringLiteral("window.__dialogs"), WebEnginePage::World::page).toMap();
    EXPECT_EQ(dialogs.value(QStringLiteral("alert")).toString(), QStringLiteral("returned"));
    EXPECT_FALSE(dialogs.value(QStringLiteral("confirm")).toBool());
    EXPECT_TRUE(dialogs.value(QStringLiteral("prompt")).isNull());
}

TEST_F(WebEnginePageTest, AThrownScriptAndAnEndedRendererGiveDistinctCodes) {
    ASSERT_TRUE(open(QStringLiteral("plain-deck.html")));
    EXPECT_EQ(eval(QStringLiteral("1 + 2"), WebEnginePage::World::page).toInt(), 3);
    try {
        eval(QStringLiteral("(function(){ throw new Error('boom'); })()"), WebEnginePage::World::page);
        FAIL() << "no exception";
    } catch (const ScriptEvaluationError& error) {
        EXPECT_EQ(error.code(), ScriptEvaluationError::Code::javaScriptExceptionOccurred);
        EXPECT_EQ(error.detail(), QStringLiteral("boom"));
    }
    bool ended = false;
    QObject::connect(page.get(), &WebEnginePage::renderProcessEnded, [&] { ended = true; });
    page->load(QUrl(QStringLiteral("chrome://crash")));
    ASSERT_TRUE(test::waitFor([&] { return ended; }));
    try {
        eval(QStringLiteral("1"), WebEnginePage::World::page);
        FAIL() << "no exception";
    } catch (const ScriptEvaluationError& error) {
        EXPECT_EQ(error.code(), ScriptEvaluationError::Code::webContentProcessTerminated);
    }
}

TEST_F(WebEnginePageTest, NewWindowsAndNavigationsGoThroughTheHooks) {
    std::vector<QUrl> asked, newWindows;
    page->navigationPolicy = [&](const QUrl& url) {
        asked.push_back(url);
        return url.query() != QStringLiteral("refused");
    };
    page->newWindowHandler = [&](const QUrl& url) { newWindows.push_back(url); };
    ASSERT_TRUE(open(QStringLiteral("hostile.html")));
    eval(QStringLiteral("document.getElementById('blank').click()"), WebEnginePage::World::page);
    ASSERT_TRUE(test::waitFor([&] { return !newWindows.empty(); }));
    EXPECT_EQ(newWindows.front(), server.url(QStringLiteral("plain-deck.html")));
    eval(QStringLiteral("document.getElementById('refused').click()"), WebEnginePage::World::page);
    ASSERT_TRUE(test::waitFor([&] {
        return std::any_of(asked.begin(), asked.end(), [](const QUrl& u) { return u.query() == QStringLiteral("refused"); });
    }));
    EXPECT_EQ(page->url(), server.url(QStringLiteral("hostile.html")));
}

}  // namespace
}  // namespace tamvelo
