#pragma once
// A key event poster that records what it is asked to post, for tests that are not about the
// desktop's input stream.
#include <QMutex>
#include <set>
#include <vector>

#include "Platform/KeyEventPoster.h"

namespace tamvelo {

struct PostedKeyEvent {
    VirtualKeyCode key = 0;
    KeyEventFlags flags = 0;
    KeyDirection direction = KeyDirection::down;
    bool operator==(const PostedKeyEvent&) const = default;
};

class FakeKeyEventPoster final : public KeyEventPoster {
public:
    bool isTrusted() const override;
    bool canPost(VirtualKeyCode key) const override;
    bool post(VirtualKeyCode key, KeyEventFlags flags, KeyDirection direction) override;

    // Trusted from the start; an untrusted poster refuses every event.
    void setTrusted(bool trusted);
    // Events for this key cannot be made from now on.
    void makeUnpostable(VirtualKeyCode key);
    std::vector<PostedKeyEvent> posted() const;
    void clear();

private:
    mutable QMutex m_mutex;
    bool m_trusted = true;
    std::set<VirtualKeyCode> m_unpostable;
    std::vector<PostedKeyEvent> m_posted;
};

}  // namespace tamvelo
