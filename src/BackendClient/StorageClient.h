#pragma once
// File storage of the backend; one StorageBucket per bucket name.
#include "BackendClient/BackendTransport.h"
#include "BackendClient/StorageBucket.h"

namespace tamvelo {

class StorageClient {
public:
    explicit StorageClient(BackendTransport& transport) : m_transport(&transport) {}
    // Throws BackendError (InvalidRequest) for a name that is no single path segment.
    StorageBucket from(const QString& bucketId) const {
        return StorageBucket(*m_transport, BackendTransport::checkedSegment(bucketId));
    }

private:
    BackendTransport* m_transport;
};

}  // namespace tamvelo
