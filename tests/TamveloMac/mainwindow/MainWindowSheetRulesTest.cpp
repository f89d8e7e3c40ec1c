// The main window's sheets, their rules as tables: the join code, the remote-control
// countdown, paired-since text, smart-glasses address and controller rows, the QR codes; and
// the session-code popover's copy look and the Bluetooth pairing sheet's panels, link
// renewal and automatic close on the manual clock over the loopback radio.
#include "MainWindowRemoteFixture.h"
#include "TamveloCore/L10n.h"
#include "TamveloMac/kit/QRCodeImageProvider.h"
#include "TamveloMac/remote/BluetoothPairingModel.h"
#include "TamveloMac/remote/RemoteControlPairingModel.h"
#include "TamveloMac/sessions/MacJoinSessionSheetModel.h"
#include "TamveloMac/sessions/SessionCodeOverlayModel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>

using namespace std::chrono_literals;

namespace tamvelo::test {
namespace {

TEST(JoinSessionSheetRules, CodesAreCheckedUpperCasedAgainstTheBackendsAlphabet) {
    struct Case {
        const char* typed;
        bool valid;
    };
    const Case cases[] = {
        {"K7M2QX", true},   {"k7m2qx", true},   {"ABCDEF", true},     {"234567", true},
        {" K7M2QX", false}, {"K7M2QX ", false}, {"K7M2Q", false},     {"K7M2QXA", false},
        {"K7M2Q0", false},  {"K7M2Q1", false},  {"K7M2QI", false},    {"K7M2QO", false},
        {"", false},        {"K7-2QX", false},  {"https://tamvelo.app/s/K7M2QX", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MacJoinSessionSheetModel::isValidSessionCode(QString::fromUtf8(c.typed).toUpper()), c.valid) << c.typed;
}

TEST(RemoteControlPairingRules, CountdownShowsWholeMinutesAndSecondsUntilTheExpiry) {
    const QDateTime expiry = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    struct Case {
        qint64 remainingMs;
        std::optional<QString> text;
    };
    const Case cases[] = {
        {299'000, QStringLiteral("04:59")}, {3'725'000, QStringLiteral("62:05")}, {500, QStringLiteral("00:00")},
        {59'999, QStringLiteral("00:59")},  {0, std::nullopt},                    {-5'000, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RemoteControlPairingModel::expiryCountdown(expiry, expiry.addMSecs(-c.remainingMs)), c.text) << c.remainingMs;
}

TEST(RemoteControlPairingRules, PairedSinceCountsSecondsThenWholeMinutes) {
    const QDateTime at = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    struct Case {
        qint64 elapsedMs;
        const char* key;
        qint64 value;
    };
    const Case cases[] = {
        {59'000, "duration.secondsAgo", 59}, {59'900, "duration.secondsAgo", 59}, {60'000, "duration.minutesAgo", 1},
        {119'000, "duration.minutesAgo", 1}, {-30'000, "duration.secondsAgo", 0}, {3'600'000, "duration.minutesAgo", 60},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RemoteControlPairingModel::pairedElapsedText(at, at.addMSecs(c.elapsedMs)),
                  L10n::localized(QString::fromLatin1(c.key), {c.value}))
            << c.elapsedMs;
}

TEST(RemoteControlPairingRules, GlassesAddressCarriesTheCodeAfterItsOwnQuery) {
    struct Case {
        const char* app;
        const char* code;
        const char* address;
    };
    const Case cases[] = {
        {"https://glasses.example/app", "482913", "https://glasses.example/app?code=482913"},
        {"https://glasses.example/app?a=1", "482913", "https://glasses.example/app?a=1&code=482913"},
        {"https://glasses.example/?code=1", "482913", "https://glasses.example/?code=1&code=482913"},
        {"https://glasses.example/app", "", "https://glasses.example/app?code="},
        {"http://[not a host", "482913", "http://[not a host"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RemoteControlPairingModel::glassesPairingURL(QString::fromUtf8(c.app), QString::fromUtf8(c.code)),
                  QString::fromUtf8(c.address))
            << c.app;
}

TEST(RemoteControlPairingRules, ControllerRowsNameStateAndActionsByGrant) {
    const QDateTime t = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    using P = PresentationControlPrincipalType;
    auto grant = [&](P type, std::optional<QString> name, bool active, bool requested, bool approved, bool revoked,
                     bool taken = true) {
        PresentationControlGrantStatusDTO g;
        g.controlGrantId = QUuid::createUuid();
        if (taken) g.userId = QUuid::createUuid();
        g.principalType = type;
        g.displayName = std::move(name);
        g.isActive = active;
        if (requested) g.requestedAt = t;
        if (approved) g.approvedAt = t;
        if (revoked) g.revokedAt = t;
        return g;
    };
    struct Case {
        PresentationControlGrantStatusDTO grant;
        QString name;
        const char* symbol;
        const char* statusKey;
        const char* actions;
    };
    const auto text = [](const char* key) { return L10n::localized(QString::fromLatin1(key)); };
    const Case cases[] = {
        {grant(P::host, std::nullopt, true, false, true, false), text("remoteControl.controllers.host"), "person.crop.circle",
         "remoteControl.controllers.active", "active"},
        {grant(P::coPresenter, QStringLiteral("Ada"), false, true, false, false), QStringLiteral("Ada"), "person.2",
         "remoteControl.controllers.requesting", "pending"},
        {grant(P::coPresenter, QStringLiteral(""), false, true, false, false), QString(""), "person.2",
         "remoteControl.controllers.requesting", "pending"},
        {grant(P::coPresenter, std::nullopt, true, true, false, false), text("remoteControl.controllers.coPresenter"),
         "person.2", "remoteControl.controllers.active", "pending"},
        {grant(P::pairedDevice, std::nullopt, false, false, false, false), text("remoteControl.controllers.pairedDevice"),
         "eyeglasses", "remoteControl.controllers.connected", "inactive"},
        {grant(P::pairedDevice, QStringLiteral("Glasses"), false, false, true, false), QStringLiteral("Glasses"),
         "eyeglasses", "remoteControl.controllers.approvedNotActive", "inactive"},
        {grant(P::coPresenter, QStringLiteral("Bo"), false, true, false, true), QStringLiteral("Bo"), "person.2",
         "remoteControl.controllers.connected", "inactive"},
        // The device place of a new session, before any device entered the code.
        {grant(P::pairedDevice, std::nullopt, true, false, true, false, false),
         text("remoteControl.controllers.pairedDevice"), "eyeglasses", "pairing.status.waiting", "none"},
        {grant(P::pairedDevice, std::nullopt, false, false, true, true, false),
         text("remoteControl.controllers.pairedDevice"), "eyeglasses", "remoteControl.controllers.approvedNotActive",
         "inactive"},
    };
    for (const Case& c : cases) {
        const QVariantMap row = RemoteControlPairingModel::grantRow(c.grant);
        EXPECT_EQ(row.value(QStringLiteral("name")).toString(), c.name) << c.statusKey;
        EXPECT_EQ(row.value(QStringLiteral("symbol")).toString(), QLatin1String(c.symbol)) << c.statusKey;
        EXPECT_EQ(row.value(QStringLiteral("statusText")).toString(), text(c.statusKey)) << c.statusKey;
        EXPECT_EQ(row.value(QStringLiteral("actions")).toString(), QLatin1String(c.actions)) << c.statusKey;
        EXPECT_EQ(QUuid(row.value(QStringLiteral("id")).toString()), c.grant.controlGrantId);
        EXPECT_EQ(row.value(QStringLiteral("isActive")).toBool(), QLatin1String(c.statusKey) == QLatin1String("remoteControl.controllers.active"))
            << c.statusKey;
    }
}

TEST(QRCodeImages, TextsBecomeSquareCodesOnWhiteAndTooLongTextsNone) {
    const QImage link = QRCodeImageProvider::generate(QStringLiteral("https://tamvelo.app/s/K7M2QX"));
    ASSERT_FALSE(link.isNull());
    EXPECT_EQ(link.width(), link.height());
    EXPECT_GE(link.width(), 160);
    EXPECT_EQ(link.pixel(0, 0), qRgb(255, 255, 255));  // the quiet zone
    const QImage other = QRCodeImageProvider::generate(QStringLiteral("https://tamvelo.app/s/ABCDEF"));
    EXPECT_NE(link, other);
    EXPECT_TRUE(QRCodeImageProvider::generate(QString()).isNull());
    EXPECT_TRUE(QRCodeImageProvider::generate(QString(5000, QLatin1Char('x'))).isNull());
}

TEST(SessionCodeOverlayRules, CopiedLookLastsTwoSecondsFromTheFirstPress) {
    ManualClock clock;
    std::optional<QString> code = QStringLiteral("K7M2QX");
    qint64 viewers = 0;
    SessionCodeOverlayModel overlay({[&] { return code; }, [&] { return viewers; }}, clock);
    overlay.appear();
    EXPECT_EQ(overlay.codeCharacters(), QStringList({"K", "7", "M", "2", "Q", "X"}));
    EXPECT_EQ(overlay.joinLinkText(), QStringLiteral("https://tamvelo.app/s/K7M2QX"));

    ASSERT_TRUE(overlay.copyLink());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), overlay.joinLinkText());
    EXPECT_TRUE(overlay.copied());
    clock.advance(1s);
    ASSERT_TRUE(overlay.copyLink());
    clock.advance(999ms);
    EXPECT_TRUE(overlay.copied());
    clock.advance(1ms);
    EXPECT_FALSE(overlay.copied());  // the first press's reset ends the look
    clock.advance(1s);
    EXPECT_FALSE(overlay.copied());

    // Viewer counts: none, singular, plural.
    struct Case {
        qint64 count;
        QString text;
    };
    const Case cases[] = {{0, QString()},
                          {1, L10n::localized(QStringLiteral("session.viewerCount.one"), {qint64(1)})},
                          {5, L10n::localized(QStringLiteral("session.viewerCount.other"), {qint64(5)})}};
    for (const Case& c : cases) {
        viewers = c.count;
        EXPECT_EQ(overlay.viewerCountText(), c.text) << c.count;
    }

    // Without a session there is nothing to copy and no cell.
    code.reset();
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    EXPECT_FALSE(overlay.copyLink());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    EXPECT_TRUE(overlay.codeCharacters().isEmpty());
    EXPECT_TRUE(overlay.joinLinkText().isEmpty());
}

class BluetoothPairingSheetTest : public MainWindowRemoteTest {
protected:
    BluetoothPairingModel sheet{mac, clock};
    QSignalSpy dismissed{&sheet, &BluetoothPairingModel::dismissRequested};
};

TEST_F(BluetoothPairingSheetTest, ANewControllerShowsConnectedAndClosesFourSecondsAfterTheLast) {
    startMac();
    sheet.appear();
    EXPECT_EQ(sheet.panel(), QStringLiteral("waiting"));
    ASSERT_TRUE(sheet.qrCodeURL());
    auto phone = pairOwner();
    ASSERT_TRUE(mac.isAuthenticated());
    EXPECT_EQ(sheet.panel(), QStringLiteral("connected"));
    EXPECT_EQ(sheet.controllers().size(), 1);
    EXPECT_FALSE(sheet.showsQRWhileConnected());  // opened without a controller
    EXPECT_EQ(sheet.controllersCountText(), L10n::localized(QStringLiteral("pairing.controllers.count"), {QStringLiteral("1/6")}));
    advance(2s);
    auto second = pairOwner();
    ASSERT_EQ(mac.connectedControllers().size(), 2);
    advance(3s);
    EXPECT_EQ(dismissed.size(), 0);  // moved to 4 s after the second
    advance(1s);
    EXPECT_EQ(dismissed.size(), 1);
}

TEST_F(BluetoothPairingSheetTest, OpenedWithAnAuthenticatedControllerShowsConnectedAndStaysOpen) {
    startMac();
    auto phone = pairOwner();
    sheet.appear();
    EXPECT_EQ(sheet.panel(), QStringLiteral("connected"));
    EXPECT_TRUE(sheet.showsQRWhileConnected());
    EXPECT_FALSE(sheet.autoDismissPending());
    advance(10s);
    EXPECT_EQ(dismissed.size(), 0);
    // Closing with an authenticated controller leaves the service alone.
    sheet.close();
    EXPECT_EQ(dismissed.size(), 1);
    EXPECT_TRUE(mac.isAdvertising());
    EXPECT_TRUE(mac.isAuthenticated());
}

TEST_F(BluetoothPairingSheetTest, TheLinkRenewsEvery25SecondsUnlessACodeIsShown) {
    startMac();
    sheet.appear();
    const QString first = sheet.qrCodeURLText();
    ASSERT_FALSE(first.isEmpty());
    advance(24s);
    EXPECT_EQ(sheet.qrCodeURLText(), first);
    advance(1s);
    const QString second = sheet.qrCodeURLText();
    EXPECT_NE(second, first);

    // A guest's code is shown: no renewal; cancelling rejects the pairing.
    mac.setPairingAccessLevel(PairingAccessLevel::specificUsers);
    mac.setAllowedSpecificUserIds({QUuid(guestId)});
    auto guest = makeController(guestId, secretBytes(9));
    guest->start();
    radio.pump();
    guest->connect(desktopDevice(), true);
    radio.pump();
    ASSERT_TRUE(mac.pairingCode());
    EXPECT_EQ(sheet.panel(), QStringLiteral("guestCode"));
    EXPECT_EQ(sheet.codeCharacters().size(), 6);
    advance(25s);
    EXPECT_EQ(sheet.qrCodeURLText(), second);
    sheet.cancelPairing();
    radio.pump();
    EXPECT_FALSE(mac.pairingCode());
    EXPECT_EQ(sheet.panel(), QStringLiteral("error"));
    EXPECT_FALSE(sheet.errorText().isEmpty());

    // Retry clears the error and asks for advertising again.
    sheet.retry();
    radio.pump();
    EXPECT_EQ(sheet.panel(), QStringLiteral("waiting"));
    EXPECT_TRUE(mac.isAdvertising());
}

TEST_F(BluetoothPairingSheetTest, ClosingWithNobodyAuthenticatedStopsAdvertising) {
    startMac();
    sheet.appear();
    ASSERT_TRUE(mac.isAdvertising());
    sheet.close();
    radio.pump();
    EXPECT_EQ(dismissed.size(), 1);
    EXPECT_FALSE(mac.isAdvertising());
    // Gone: no renewal, no close any more.
    sheet.disappear();
    const QString link = sheet.qrCodeURLText();
    advance(30s);
    EXPECT_EQ(sheet.qrCodeURLText(), link);
}

}  // namespace
}  // namespace tamvelo::test
