#pragma once
// File storage of the backend; one StorageBucket per bucket name.
#include "BackendClient/StorageBucket.h"

namespace tamvelo {

class StorageClient {
public:
    explicit StorageClient(BackendTransport& transport) : m_transport(&transport) {}
    StorageBucket from(const QString& bucketId) const { return StorageBucket(*m_transport, bucketId); }

private:
    BackendTransport* m_transport;
};

}  // namespace tamvelo
