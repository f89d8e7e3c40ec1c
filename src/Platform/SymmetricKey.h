#pragma once
// Key bytes that are wiped from memory when the last copy goes away.
#include <QByteArray>
#include <QByteArrayView>
#include <cstddef>
#include <memory>
#include <vector>

namespace tamvelo {

namespace detail {
void wipeMemory(void* data, std::size_t size);

// Wipes every buffer before handing it back, so that neither the final buffer nor the ones
// left behind when the vector grows keep key bytes around.
template <typename T>
struct WipingAllocator {
    using value_type = T;
    WipingAllocator() = default;
    template <typename U> WipingAllocator(const WipingAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return std::allocator<T>().allocate(n); }
    void deallocate(T* p, std::size_t n) noexcept {
        wipeMemory(p, n * sizeof(T));
        std::allocator<T>().deallocate(p, n);
    }
    template <typename U> bool operator==(const WipingAllocator<U>&) const noexcept { return true; }
};
}  // namespace detail

class SymmetricKey {
public:
    // Copies the bytes; the caller still owns (and should wipe) its own buffer.
    explicit SymmetricKey(QByteArrayView bytes);
    // A new key of `size` bytes from the secure random generator (32 bytes: a 256-bit key).
    static SymmetricKey random(qsizetype size = 32);

    qsizetype size() const { return qsizetype(m_bytes.size()); }
    // A view of the key bytes, valid while this key lives.
    QByteArrayView view() const {
        return QByteArrayView(reinterpret_cast<const char*>(m_bytes.data()), size());
    }
    // A plain copy of the key bytes, for storing them (for example in the keychain).
    QByteArray bytes() const { return view().toByteArray(); }

    // Compared in constant time.
    friend bool operator==(const SymmetricKey& a, const SymmetricKey& b);

private:
    std::vector<unsigned char, detail::WipingAllocator<unsigned char>> m_bytes;
};

}  // namespace tamvelo
