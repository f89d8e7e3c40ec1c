#pragma once
// The signed update feed and Ed25519 checks of what it announces. Nothing from the network is
// trusted before its signature checks out against the public key the build ships.
//
// The feed is one JSON object (at most 64 KiB):
//   {"feed": "<base64 of the inner document>", "signature": "<base64 Ed25519 signature of those bytes>"}
// The inner document is UTF-8 JSON:
//   {"version": "1.4.0",             display version, dotted numbers, compared with the running one
//    "build": "140",                 build number (text)
//    "notes": "What changed…",       release notes, plain text
//    "critical": false,              an important update
//    "published": "2026-12-01T…Z",   optional ISO 8601 date
//    "url": "tamvelo-1.4.0.tar.gz",  the archive, absolute or relative to the feed's address
//    "signature": "<base64>",        Ed25519 signature of the archive's bytes
//    "minimumSystemVersion": "2.36", optional: the oldest C library the build runs with
//    "architectures": ["x86_64"]}    optional: the processors the build is for; absent: any
// The archive is a gzip-compressed tar of the program's own files, top level = its folder.
// Feeds and archives come over https; plain http only from this computer (loopback), where
// nothing passes a network.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace tamvelo {

struct UpdateItem {
    QString version;
    QString build;
    QString notes;
    bool critical = false;
    std::optional<QDateTime> published;
    QUrl url;
    QByteArray archiveSignature;
    QString minimumSystemVersion;  // empty: any
    QStringList architectures;     // empty: any
    bool operator==(const UpdateItem&) const = default;
};

namespace UpdateFeed {

constexpr qsizetype MaxFeedSize = 64 * 1024;
constexpr qsizetype PublicKeySize = 32;

// The raw 32-byte key from its base64 text; empty when the text is not such a key.
QByteArray publicKeyFromBase64(const QString& text);
// True only when `signature` is a valid Ed25519 signature of `message` under `publicKey`.
bool verify(QByteArrayView publicKey, QByteArrayView message, QByteArrayView signature);
// The announced update when the document is well formed and its signature checks out.
std::optional<UpdateItem> parse(QByteArrayView document, QByteArrayView publicKey, const QUrl& feedUrl);
// Whether updates may be fetched from `url`: https, or http to a loopback address.
bool isAllowedAddress(const QUrl& url);
// True when `candidate` is a higher dotted version than `installed`.
bool isNewer(const QString& candidate, const QString& installed);

}  // namespace UpdateFeed

}  // namespace tamvelo
