// The links of the detail page while its fetch is still running: a link added or deleted
// meanwhile keeps its change when the late answer lands. A small local server answers as the
// backend would and holds the links fetch until the change is done.
#include "LibraryTestSupport.h"

#include "BackendClient/BackendClient.h"
#include "BackendClient/MemorySessionStorage.h"
#include "TamveloData/Repositories.h"
#include "TamveloData/UUIDString.h"
#include "support/AwaitTask.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace tamvelo;
using test::awaitTask;

namespace {

QJsonObject linkRow(const QUuid& id, const QUuid& presentationId, const QString& title) {
    return {{"id", upperUUIDString(id)},
            {"presentation_id", upperUUIDString(presentationId)},
            {"url", "https://example.com/" + title},
            {"title", title},
            {"description", QJsonValue::Null},
            {"link_type", "resource"},
            {"display_order", 0},
            {"favicon_url", QJsonValue::Null},
            {"created_at", "2026-01-01T10:00:00Z"},
            {"updated_at", "2026-01-01T10:00:00Z"}};
}

// Answers the detail load (slides, scripts, the access time) at once and the links fetch only
// on `releaseLinks`; creates and deletes links as asked.
class HeldLinksBackend {
public:
    HeldLinksBackend() {
        m_server.route(QStringLiteral("/rest/v1/rpc/<arg>"), [](const QString&) {
            return QHttpServerResponse(QByteArray("application/json"), QByteArray("null"));
        });
        m_server.route(QStringLiteral("/rest/v1/<arg>"),
                       [this](const QString& table, const QHttpServerRequest& request, QHttpServerResponder&& responder) {
            answer(table, request, std::move(responder));
        });
        m_port = m_server.listen(QHostAddress::LocalHost, 0);
    }
    std::unique_ptr<BackendClient> client() const {
        AuthSession session;
        session.accessToken = "header.payload.signature";
        session.refreshToken = "refresh";
        session.tokenType = QStringLiteral("bearer");
        session.expiresIn = 3600;
        session.expiresAt = QDateTime::currentDateTimeUtc().addSecs(3600);
        session.user.id = QUuid::createUuid();
        session.user.aud = session.user.role = QStringLiteral("authenticated");
        auto storage = std::make_shared<MemorySessionStorage>();
        storage->store(QString::fromLatin1(BackendClient::kDefaultStorageKey),
                       QJsonDocument(session.toJson()).toJson(QJsonDocument::Compact));
        BackendClientOptions options;
        options.sessionStorage = storage;
        options.autoRefreshToken = false;
        return std::make_unique<BackendClient>(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port)), "anon-key",
                                               std::move(options));
    }
    bool listening() const { return m_port != 0; }
    int heldFetches() const { return int(m_held.size()); }
    void releaseLinks() {
        for (auto& responder : m_held)
            responder->write(QJsonDocument(fetchAnswer), QHttpServerResponder::StatusCode::Ok);
        m_held.clear();
    }

    QJsonArray fetchAnswer;  // what the held links fetch answers
    QJsonObject created;     // the row an insert answers

private:
    void answer(const QString& table, const QHttpServerRequest& request, QHttpServerResponder&& responder) {
        const bool links = table == QLatin1String("presentation_links");
        if (links && request.method() == QHttpServerRequest::Method::Get) {
            m_held.push_back(std::make_unique<QHttpServerResponder>(std::move(responder)));
            return;
        }
        if (links && request.method() == QHttpServerRequest::Method::Post) {
            const bool single = request.value("Accept").contains("vnd.pgrst.object");
            const QJsonDocument body = single ? QJsonDocument(created) : QJsonDocument(QJsonArray{created});
            responder.write(body, QHttpServerResponder::StatusCode::Created);
            return;
        }
        responder.write(QJsonDocument(QJsonArray{}), QHttpServerResponder::StatusCode::Ok);
    }

    QHttpServer m_server;
    quint16 m_port = 0;
    std::vector<std::unique_ptr<QHttpServerResponder>> m_held;
};

enum class Change { add, remove };
struct MergeCase {
    const char* name;
    QStringList fetched;   // titles the fetch answers (read before or after the change)
    Change change;
    QString changed;       // the title added or deleted while the fetch runs
    QStringList expected;  // the titles shown once the late answer landed
};

class LinksChangedDuringDetailLoad : public testing::TestWithParam<MergeCase> {};

TEST_P(LinksChangedDuringDetailLoad, KeepTheirChangeWhenTheFetchAnswersLate) {
    HeldLinksBackend backend;
    ASSERT_TRUE(backend.listening());
    const auto client = backend.client();
    Repositories bundle{*client};
    test::TestCache cache(false);
    LibraryViewModel vm(LibraryRepositories::over(bundle, *client), cache);
    const PresentationDTO deck = test::deck("Deck");
    vm.lists().setPresentations({deck});

    QHash<QString, QUuid> ids;  // one id per title, the same in every answer
    const auto idOf = [&](const QString& title) {
        if (!ids.contains(title)) ids.insert(title, QUuid::createUuid());
        return ids.value(title);
    };
    for (const QString& title : GetParam().fetched) backend.fetchAnswer << linkRow(idOf(title), deck.id, title);
    backend.created = linkRow(idOf(GetParam().changed), deck.id, GetParam().changed);

    vm.lists().setSelectedPresentationId(deck.id);
    ASSERT_TRUE(test::runUntil([&] { return backend.heldFetches() == 1; }));
    if (GetParam().change == Change::add) awaitTask(vm.webDecks().addLink(deck.id, "https://example.com/x", GetParam().changed));
    else awaitTask(vm.webDecks().deleteLink(idOf(GetParam().changed)));
    ASSERT_FALSE(vm.lists().hasError()) << vm.lists().errorText().toStdString();

    const auto titles = [&] {
        QStringList shown;
        for (const PresentationLinkDTO& link : vm.detail().selectedPresentationLinks()) shown << link.title;
        return shown;
    };
    backend.releaseLinks();
    // Every fetch answers "Kept", which no change touches: once it shows, the answer landed.
    ASSERT_TRUE(test::runUntil([&] { return titles().contains("Kept"); })) << titles().join(", ").toStdString();
    EXPECT_EQ(titles(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, LinksChangedDuringDetailLoad, testing::Values(
    // The fetch read before the insert: the new link stays, after the fetched ones.
    MergeCase{"AddedAfterTheFetchRead", {"Kept"}, Change::add, "New", {"Kept", "New"}},
    // The fetch read after the insert: the link shows once.
    MergeCase{"AddedBeforeTheFetchRead", {"Kept", "New"}, Change::add, "New", {"Kept", "New"}},
    // The fetch read before the delete: the deleted link does not come back.
    MergeCase{"DeletedAfterTheFetchRead", {"Kept", "Gone"}, Change::remove, "Gone", {"Kept"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
