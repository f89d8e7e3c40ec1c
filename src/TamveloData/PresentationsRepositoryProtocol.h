#pragma once
// The presentation library's operations, as the repository bundle sees them.
#include <QCoroTask>
#include <QString>
#include <QUuid>
#include <optional>

namespace tamvelo {

class PresentationsRepositoryProtocol {
public:
    virtual ~PresentationsRepositoryProtocol() = default;

    // The signed-in user's id; RepositoryError::notAuthenticated without one.
    virtual QCoro::Task<QUuid> requireUserId() = 0;
    // Copies a presentation, under `newName` when given; returns the copy's id.
    virtual QCoro::Task<QUuid> duplicate(QUuid presentationId, std::optional<QString> newName) = 0;

    // Not virtual, so no implementation can change what it passes: the copy keeps the name
    // the backend gives it.
    QCoro::Task<QUuid> duplicate(QUuid presentationId) { return duplicate(presentationId, std::nullopt); }
};

}  // namespace tamvelo
