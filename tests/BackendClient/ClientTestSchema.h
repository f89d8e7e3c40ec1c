#pragma once
// Test-only tables and procedures for the client tests, created in the stand-in's database:
// a per-user table under row-level security with a unique key for upserts, and procedures
// that answer, fail and return rows.
#include "Platform/JSONFields.h"

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <optional>

namespace tamvelo::test {

struct ClientItem {
    QUuid id;
    QUuid owner;
    QString slug;
    QString name;
    std::optional<int> score;
    std::optional<QString> tag;
    QDateTime createdAt;
    TAMVELO_JSON_FIELDS(ClientItem, id, owner, slug, name, score, tag, createdAt)
};

struct NewClientItem {
    QString slug;
    QString name;
    std::optional<int> score;
    std::optional<QString> tag;
    TAMVELO_JSON_FIELDS(NewClientItem, slug, name, score, tag)
};

void installClientTestSchema();

}  // namespace tamvelo::test
