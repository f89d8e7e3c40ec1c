#pragma once
// The last step before an error event leaves the process: removes the user's identity,
// credentials, e-mail addresses, tokens, codes, pairing codes, API keys, grant ids and
// cookies from every part of the event. Pure and thread-safe.
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace tamvelo {

struct ErrorEvent;

namespace SentryPrivacyScrubber {

inline constexpr auto replacement = "[redacted]";

// Cleans the event in place and returns it; never drops an event.
ErrorEvent& scrub(ErrorEvent& event);

// `identifiers` are exact texts (such as the signed-in user's id) removed in any letter case.
QString scrubString(const QString& text, const QStringList& identifiers = {});
QJsonObject scrubDictionary(const std::optional<QJsonObject>& map, const QStringList& identifiers = {});
QMap<QString, QString> scrubTags(const std::optional<QMap<QString, QString>>& tags,
                                 const QStringList& identifiers = {});
bool isSensitiveKey(const QString& key);
QString scrubURL(const QString& text);
QMap<QString, QString> scrubHeaders(const QMap<QString, QString>& headers);

}  // namespace SentryPrivacyScrubber

}  // namespace tamvelo
