// Token checks of the gateway on their own: a token whose signature was found good once is
// remembered, and must still expire and never stand for other bytes.
#include "JwtSigner.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

using tamvelo::backend::JwtSigner;

TEST(JwtSignerTest, RememberedTokensStillExpireAndOthersStillFail) {
    const JwtSigner signer(QByteArray(48, 's'));
    const JwtSigner foreign(QByteArray(48, 'x'));
    const QJsonObject claims{{QStringLiteral("sub"), QStringLiteral("u1")}, {QStringLiteral("exp"), 1000}};
    const QByteArray token = signer.sign(claims);
    QByteArray otherPayload = token;
    otherPayload.replace(token.indexOf('.') + 1, 4, "eyJz");  // a changed claim, the signature kept
    const QByteArray otherSignature = token.left(token.lastIndexOf('.') + 1) + foreign.sign(claims).split('.').last();

    struct Case {
        const char* name;
        QByteArray token;
        qint64 now;
        bool accepted;
    };
    // In this order: the first check of the token, then its remembered answer.
    const Case cases[] = {
        {"first check, before expiry", token, 999, true},
        {"remembered, before expiry", token, 999, true},
        {"remembered, at expiry", token, 1000, false},
        {"remembered, after expiry", token, 5000, false},
        {"another payload under the same signature", otherPayload, 999, false},
        {"another key's signature", otherSignature, 999, false},
        {"not a token", "a.b", 999, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto verified = signer.verify(c.token, c.now);
        EXPECT_EQ(verified.has_value(), c.accepted);
        if (verified) {
            EXPECT_EQ(*verified, claims);
        }
    }
}
