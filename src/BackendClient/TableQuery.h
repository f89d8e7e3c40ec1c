#pragma once
// What to do with one table or view: read, insert, update, upsert or delete. Reached as
// BackendClient::from(table); each operation gives a FilterBuilder to narrow and execute.
#include "BackendClient/FilterBuilder.h"

namespace tamvelo {

// Whether a write answers with the written rows ("return=representation") or with nothing.
enum class Returning { Minimal, Representation };

struct SelectOptions {
    bool head = false;  // HEAD: only the count, no rows
    std::optional<CountOption> count;
};

struct WriteOptions {
    Returning returning = Returning::Minimal;
    std::optional<CountOption> count;
};

struct UpsertOptions {
    QString onConflict;             // columns of the unique key, comma-separated; the primary key when empty
    bool ignoreDuplicates = false;  // keep existing rows instead of merging ("merge-duplicates")
    Returning returning = Returning::Minimal;
    std::optional<CountOption> count;
};

class TableQuery {
public:
    TableQuery(BackendTransport& transport, QString table, const json::JSONEncoder& encoder,
               const json::JSONDecoder& decoder);

    // `columns` is the select list ("*", "id,name", ...).
    FilterBuilder select(const QString& columns = QStringLiteral("*"), SelectOptions options = {}) const;

    // A record or a list of records, encoded with the client's encoder.
    template <typename T>
    FilterBuilder insert(const T& values, WriteOptions options = {}) const {
        return insertJson(m_encoder->encode(values), options);
    }
    template <typename T>
    FilterBuilder update(const T& values, WriteOptions options = {}) const {
        return updateJson(m_encoder->encode(values), options);
    }
    template <typename T>
    FilterBuilder upsert(const T& values, UpsertOptions options = {}) const {
        return upsertJson(m_encoder->encode(values), options);
    }
    // The same with a JSON text already made.
    FilterBuilder insertJson(QByteArray json, WriteOptions options = {}) const;
    FilterBuilder updateJson(QByteArray json, WriteOptions options = {}) const;
    FilterBuilder upsertJson(QByteArray json, UpsertOptions options = {}) const;
    // Deletes the rows the filters match.
    FilterBuilder remove(WriteOptions options = {}) const;

    const QString& table() const { return m_table; }
    // Every request made from here is tied to its owner's lifetime (FilterBuilder::ownedBy).
    TableQuery& ownedBy(const CancellationToken& lifetime);

private:
    FilterBuilder write(QByteArray method, QByteArray json, Returning returning, std::optional<CountOption> count,
                        QByteArray extraPreference = {}) const;

    BackendTransport* m_transport;
    QString m_table;
    const json::JSONEncoder* m_encoder;
    const json::JSONDecoder* m_decoder;
    std::optional<CancellationToken> m_owner;
};

}  // namespace tamvelo
