#pragma once
// A host with a deck, a co-presenter the deck is shared with, and a stranger, on the running
// stand-in, for the remote-control tests.
#include "TamveloData/PresentationControlRepository.h"

#include "support/AwaitTask.h"
#include "support/BackendStandIn.h"
#include "support/BackendTestUser.h"

#include "LibraryTestSupport.h"
#include "PgConnection.h"

namespace tamvelo::test {

inline QByteArray idText(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUtf8(); }

// Shares the deck with `person` in `role`, accepted. The shares table comes with the sharing
// migration; where this checkout has not got it yet, a table of the same columns stands in.
inline void shareDeck(const QUuid& deck, const QUuid& owner, const QUuid& person, const char* role) {
    backend::PgConnection& db = BackendStandIn::shared().database();
    db.exec("CREATE TABLE IF NOT EXISTS public.presentation_shares (id uuid PRIMARY KEY DEFAULT gen_random_uuid(), "
            "presentation_id uuid NOT NULL, shared_with_user_id uuid NOT NULL, role text NOT NULL, invited_by uuid, "
            "accepted_at timestamptz, created_at timestamptz NOT NULL DEFAULT now(), "
            "updated_at timestamptz NOT NULL DEFAULT now())");
    db.exec("INSERT INTO public.presentation_shares (presentation_id, shared_with_user_id, role, invited_by, accepted_at) "
            "VALUES ($1, $2, $3, $4, now())",
            {idText(deck), idText(person), QByteArray(role), idText(owner)});
}

struct ControlCast {
    TestUser host = makeSignedInUser(QStringLiteral("Host"));
    TestUser coPresenter = makeSignedInUser(QStringLiteral("Co-presenter"));
    TestUser stranger = makeSignedInUser(QStringLiteral("Stranger"));
    PresentationDTO deck = makeDeck(*host.client, host.id(), QStringLiteral("Deck"));
    PresentationControlRepository hostRepository{*host.client};
    PresentationControlRepository coRepository{*coPresenter.client};
    PresentationControlRepository strangerRepository{*stranger.client};

    ControlCast() { shareDeck(deck.id, host.id(), coPresenter.id(), "co_presenter"); }
};

}  // namespace tamvelo::test
