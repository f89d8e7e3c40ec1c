// The account views over the real sign-in objects: they load, show names and e-mail
// addresses from outside as plain text, and the deletion sheet's button follows the phrase.
#include "Platform/UserDefaults.h"
#include "SignInTestSupport.h"
#include "TamveloCore/AppearanceProvider.h"
#include "TamveloCore/L10n.h"
#include "TamveloCore/LocalizationEnvironment.h"
#include "TamveloCore/LocalizationManager.h"
#include "TamveloMac/account/AccountSettingsViewModel.h"
#include "TamveloMac/account/MacAuthViewModel.h"
#include "TamveloMac/account/MacDeleteAccountSheetModel.h"
#include "TamveloMac/account/MacEditProfileSheetModel.h"
#include "TamveloMac/account/MacEditableAvatarView.h"
#include "TamveloMac/kit/DesignKit.h"
#include "TamveloMac/kit/SymbolImageProvider.h"
#include "TamveloMac/kit/ThemeEnvironment.h"
#include "ViewEngine.h"
#include "ViewStyleFixture.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <gtest/gtest.h>

namespace tamvelo {
namespace {

constexpr auto kOutsideName = "<b>Ann</b> <img src=x>";
constexpr auto kOutsideEmail = "<i>ann</i>@example.com";

class AccountViewsTest : public test::ViewStyleFixture {
protected:
    void SetUp() override {
        registerViewStyle(m_engine);
        qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Auth", &m_auth);
        qmlRegisterSingletonInstance("Tamvelo", 1, 0, "SignIn", &m_signIn);
        qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Account", &m_account);
        qmlRegisterSingletonInstance("Tamvelo", 1, 0, "AvatarText", &m_avatarText);

        AuthUser user;
        user.id = QUuid::createUuid();
        user.email = QString::fromLatin1(kOutsideEmail);
        user.userMetadata = QJsonObject{{"full_name", QString::fromLatin1(kOutsideName)}};
        m_auth.updateUser(user);
    }

    std::unique_ptr<QObject> create(const QByteArray& body, const QVariantMap& properties = {}) {
        QQmlComponent component(&m_engine);
        component.setData("import QtQuick\nimport Tamvelo\n" + body, QUrl(QStringLiteral("qrc:/tests/Test.qml")));
        std::unique_ptr<QObject> object(component.createWithInitialProperties(properties));
        EXPECT_TRUE(object) << component.errorString().toStdString();
        return object;
    }

    // Every text item showing `text`, and whether all of them are plain text.
    static int plainTextItemsShowing(QObject* root, const QString& text, bool* allPlain) {
        int count = 0;
        *allPlain = true;
        for (QObject* child : root->findChildren<QObject*>()) {
            if (child->property("text").toString() != text || !child->property("textFormat").isValid()) continue;
            ++count;
            if (child->property("textFormat").toInt() != int(Qt::PlainText)) *allPlain = false;
        }
        return count;
    }

    std::unique_ptr<BackendClient> m_client = test::makeStandInClient();
    MacAuthState m_auth{*m_client, test::noDeletion()};
    MacAuthViewModel m_signIn{*m_client, [] { return std::optional<QUrl>(); }};
    AccountSettingsViewModel m_account{m_auth, *m_client, [] { return QUrl(); }};
    MacEditableAvatarView m_avatarText;
    test::ViewEngine m_engine;
};

TEST_F(AccountViewsTest, SettingsPageShowsNameAndEmailAsPlainText) {
    auto page = create("AccountSettingsView { width: 600; height: 500 }");
    ASSERT_TRUE(page);
    bool plain = false;
    EXPECT_GE(plainTextItemsShowing(page.get(), kOutsideName, &plain), 1);
    EXPECT_TRUE(plain);
    EXPECT_GE(plainTextItemsShowing(page.get(), kOutsideEmail, &plain), 1);
    EXPECT_TRUE(plain);
    // The badge shows the initials of the first and last word.
    QObject* initials = page->findChild<QObject*>("avatarInitials");
    ASSERT_TRUE(initials);
    EXPECT_EQ(initials->property("text").toString(), "<S");
}

// "Signed in with" names the way the session came, its seal as tall as its line of text.
TEST_F(AccountViewsTest, SettingsPageNamesTheSignInProvider) {
    const std::pair<QJsonObject, QString> providers[] = {
        {QJsonObject{{"provider", "google"}, {"providers", QJsonArray{"google"}}}, QStringLiteral(" Google")},
        {QJsonObject{{"provider", "apple"}}, QStringLiteral(" Apple")},
        {QJsonObject{{"provider", "email"}}, QStringLiteral(" ") + L10n::localized(QStringLiteral("settings.profile.email"))},
        {QJsonObject{{"provider", "github"}}, QStringLiteral(" github")},
        {QJsonObject{}, QString()},
        {QJsonObject{{"provider", 3}}, QString()}};
    auto page = create("AccountSettingsView { width: 600; height: 500 }");
    ASSERT_TRUE(page);
    QObject* row = page->findChild<QObject*>("accountSignedInWith");
    ASSERT_TRUE(row);
    QQuickItem* label = nullptr;
    QQuickItem* seal = nullptr;
    for (QQuickItem* part : row->findChildren<QQuickItem*>()) {
        if (part->inherits("QQuickText")) label = part;
        if (part->inherits("QQuickImage")) seal = part;
    }
    ASSERT_TRUE(label && seal);
    for (const auto& [metadata, named] : providers) {
        AuthUser user = *m_auth.backendUser();
        user.appMetadata = metadata;
        m_auth.updateUser(user);
        EXPECT_EQ(label->property("text").toString(), L10n::localized(QStringLiteral("settings.account.signedInWith")) + named);
        EXPECT_EQ(label->property("textFormat").toInt(), int(Qt::PlainText));
    }
    EXPECT_GE(seal->height(), label->height() - 0.5) << "the seal is smaller than its line of text";
}

TEST_F(AccountViewsTest, ProfileSheetFillsTheStoredNameAndShowsTheEmailAsPlainText) {
    MacEditProfileSheetModel* model = m_account.makeEditProfileSheet();
    auto sheet = create("MacEditProfileSheet { }", {{"model", QVariant::fromValue<QObject*>(model)}});
    ASSERT_TRUE(sheet);
    EXPECT_EQ(model->displayName(), kOutsideName);
    bool plain = false;
    EXPECT_GE(plainTextItemsShowing(sheet.get(), kOutsideEmail, &plain), 1);
    EXPECT_TRUE(plain);
    QObject* save = sheet->findChild<QObject*>("saveProfileButton");
    ASSERT_TRUE(save);
    EXPECT_FALSE(save->property("enabled").toBool());  // nothing changed yet
    model->setDisplayName(QStringLiteral("Ann"));
    EXPECT_TRUE(save->property("enabled").toBool());
    delete model;
}

TEST_F(AccountViewsTest, DeleteButtonBrightensOnlyForThePhrase) {
    MacDeleteAccountSheetModel* model = m_account.makeDeleteAccountSheet();
    auto sheet = create("MacDeleteAccountSheet { }", {{"model", QVariant::fromValue<QObject*>(model)}});
    ASSERT_TRUE(sheet);
    QObject* button = sheet->findChild<QObject*>("deleteAccount.confirm");
    ASSERT_TRUE(button);
    EXPECT_FALSE(button->property("visible").toBool());
    model->continueToConfirm();
    EXPECT_TRUE(button->property("visible").toBool());
    EXPECT_FALSE(button->property("usable").toBool());
    EXPECT_NEAR(button->property("color").value<QColor>().alphaF(), 0.4, 0.01);
    model->setConfirmationInput(MacDeleteAccountSheetModel::confirmationPhrase().toLower());
    EXPECT_TRUE(button->property("usable").toBool());
    EXPECT_NEAR(button->property("color").value<QColor>().alphaF(), 1.0, 0.01);
    delete model;
}

TEST_F(AccountViewsTest, SignInScreenShowsTheCannotStartLine) {
    auto view = create("MacAuthView { width: 500; height: 600 }");
    ASSERT_TRUE(view);
    m_signIn.signIn();  // no client identifier in this build
    QObject* line = view->findChild<QObject*>("signInError");
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->property("visible").toBool());
    EXPECT_EQ(line->property("text").toString(), L10n::localized(QStringLiteral("auth.error.cannotStart")));
    EXPECT_EQ(line->property("textFormat").toInt(), int(Qt::PlainText));
}

}  // namespace
}  // namespace tamvelo
