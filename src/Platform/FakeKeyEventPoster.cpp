#include "Platform/FakeKeyEventPoster.h"

namespace tamvelo {

bool FakeKeyEventPoster::isTrusted() const {
    QMutexLocker lock(&m_mutex);
    return m_trusted;
}

bool FakeKeyEventPoster::canPost(VirtualKeyCode key) const {
    QMutexLocker lock(&m_mutex);
    return !m_unpostable.contains(key);
}

bool FakeKeyEventPoster::post(VirtualKeyCode key, KeyEventFlags flags, KeyDirection direction) {
    QMutexLocker lock(&m_mutex);
    if (!m_trusted || m_unpostable.contains(key)) return false;
    m_posted.push_back({key, flags, direction});
    return true;
}

void FakeKeyEventPoster::setTrusted(bool trusted) {
    QMutexLocker lock(&m_mutex);
    m_trusted = trusted;
}

void FakeKeyEventPoster::makeUnpostable(VirtualKeyCode key) {
    QMutexLocker lock(&m_mutex);
    m_unpostable.insert(key);
}

std::vector<PostedKeyEvent> FakeKeyEventPoster::posted() const {
    QMutexLocker lock(&m_mutex);
    return m_posted;
}

void FakeKeyEventPoster::clear() {
    QMutexLocker lock(&m_mutex);
    m_posted.clear();
}

}  // namespace tamvelo
