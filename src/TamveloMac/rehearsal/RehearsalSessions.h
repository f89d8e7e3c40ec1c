#pragma once
// The sessions repository the rehearsal and history sheets that the views make record to and
// read from. The application gives one over its backend client before any view is loaded;
// without one nothing is recorded and no deck has a history. GUI thread.
#include <memory>

namespace tamvelo {

class SessionsRepository;

namespace RehearsalSessions {

inline std::shared_ptr<SessionsRepository>& current() {
    static std::shared_ptr<SessionsRepository> repository;
    return repository;
}

inline void use(std::shared_ptr<SessionsRepository> repository) { current() = std::move(repository); }

}  // namespace RehearsalSessions

}  // namespace tamvelo
