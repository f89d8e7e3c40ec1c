#pragma once
// One event for the hosted error-tracking service: the parts the privacy scrubber reads and
// writes, keyed as the service's event format names them.
#include "Platform/JSONFields.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace tamvelo {

struct ErrorEvent {
    struct User {
        std::optional<QString> id;
        std::optional<QString> email;
        std::optional<QString> username;
        std::optional<QString> ipAddress;
        std::optional<QString> name;
        std::optional<QJsonObject> data;
        TAMVELO_JSON_KEYED_FIELDS(User, (id, "id"), (email, "email"), (username, "username"),
                                  (ipAddress, "ip_address"), (name, "name"), (data, "data"))
    };
    struct Request {
        std::optional<QString> url;
        std::optional<QString> queryString;
        std::optional<QString> fragment;
        std::optional<QString> cookies;
        std::optional<QMap<QString, QString>> headers;
        TAMVELO_JSON_KEYED_FIELDS(Request, (url, "url"), (queryString, "query_string"), (fragment, "fragment"),
                                  (cookies, "cookies"), (headers, "headers"))
    };
    struct Message {
        std::optional<QString> formatted;
        std::optional<QStringList> params;
        TAMVELO_JSON_KEYED_FIELDS(Message, (formatted, "formatted"), (params, "params"))
    };
    struct Mechanism {
        QString type = QStringLiteral("generic");
        std::optional<QString> description;
        std::optional<QString> helpLink;
        std::optional<QJsonObject> data;
        TAMVELO_JSON_KEYED_FIELDS(Mechanism, (type, "type"), (description, "description"), (helpLink, "help_link"),
                                  (data, "data"))
    };
    struct Exception {
        QString type;
        QString value;
        std::optional<QString> module;
        std::optional<Mechanism> mechanism;
        TAMVELO_JSON_KEYED_FIELDS(Exception, (type, "type"), (value, "value"), (module, "module"),
                                  (mechanism, "mechanism"))
    };
    struct Breadcrumb {
        std::optional<QString> message;
        std::optional<QString> category;
        std::optional<QJsonObject> data;
        TAMVELO_JSON_KEYED_FIELDS(Breadcrumb, (message, "message"), (category, "category"), (data, "data"))
    };
    template <typename T>
    struct Values {
        QList<T> values;
        TAMVELO_JSON_KEYED_FIELDS(Values, (values, "values"))
    };

    QString eventId;       // 32 lower-case hex digits
    double timestamp = 0;  // seconds since 1970
    QString level = QStringLiteral("error");
    QString platform = QStringLiteral("native");
    std::optional<QString> release;
    std::optional<User> user;
    std::optional<Request> request;
    std::optional<QJsonObject> extra;
    std::optional<QMap<QString, QString>> tags;
    std::optional<Message> message;
    Values<Exception> exception;
    Values<Breadcrumb> breadcrumbs;

    TAMVELO_JSON_KEYED_FIELDS(ErrorEvent, (eventId, "event_id"), (timestamp, "timestamp"), (level, "level"),
                              (platform, "platform"), (release, "release"), (user, "user"), (request, "request"),
                              (extra, "extra"), (tags, "tags"), (message, "message"), (exception, "exception"),
                              (breadcrumbs, "breadcrumbs"))
};

}  // namespace tamvelo
