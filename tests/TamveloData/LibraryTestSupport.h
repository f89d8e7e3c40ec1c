#pragma once
// Rows made through the real repositories for the library tests against the stand-in.
#include "TamveloData/PresentationsRepository.h"
#include "TamveloData/ScriptsRepository.h"

#include "support/AwaitTask.h"
#include "support/BackendTestUser.h"

namespace tamvelo::test {

inline PresentationDTO makeDeck(BackendClient& client, const QUuid& owner, const QString& name,
                                std::optional<QString> description = std::nullopt) {
    PresentationDTO::Insert insert;
    insert.userId = owner;
    insert.name = name;
    insert.description = std::move(description);
    insert.sourceFormat = SourceFormatDTO::pdf;
    return awaitTask(PresentationsRepository(client).create(insert));
}

inline ScriptDTO makeScript(BackendClient& client, const QString& name, const QString& content,
                            std::optional<QUuid> presentationId = std::nullopt) {
    return awaitTask(ScriptsRepository(client).createScript(name, content, presentationId));
}

}  // namespace tamvelo::test
