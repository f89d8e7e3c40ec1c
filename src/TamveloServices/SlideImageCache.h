#pragma once
// A memory cache of slide images, bounded both by entry count and by the bytes its images
// hold; the least recently used entries go first. Main thread only.
#include <QImage>
#include <list>
#include <map>
#include <optional>

namespace tamvelo {

template <typename Key>
class SlideImageCache {
public:
    SlideImageCache(qsizetype countLimit, qint64 byteLimit) : m_countLimit(countLimit), m_byteLimit(byteLimit) {}

    std::optional<QImage> object(const Key& key) {
        auto it = m_index.find(key);
        if (it == m_index.end()) return std::nullopt;
        m_order.splice(m_order.begin(), m_order, it->second);
        return it->second->image;
    }

    // An image larger than the whole byte limit is not kept at all.
    void setObject(const Key& key, const QImage& image) {
        remove(key);
        const qint64 bytes = image.sizeInBytes();
        if (bytes > m_byteLimit || m_countLimit <= 0) return;
        m_order.push_front(Entry{key, image, bytes});
        m_index[key] = m_order.begin();
        m_bytes += bytes;
        while (qsizetype(m_order.size()) > m_countLimit || m_bytes > m_byteLimit) remove(m_order.back().key);
    }

    void remove(const Key& key) {
        auto it = m_index.find(key);
        if (it == m_index.end()) return;
        m_bytes -= it->second->bytes;
        m_order.erase(it->second);
        m_index.erase(it);
    }

    void removeAll() {
        m_order.clear();
        m_index.clear();
        m_bytes = 0;
    }

    qsizetype count() const { return qsizetype(m_order.size()); }
    qint64 totalBytes() const { return m_bytes; }
    qsizetype countLimit() const { return m_countLimit; }
    qint64 byteLimit() const { return m_byteLimit; }

private:
    struct Entry {
        Key key;
        QImage image;
        qint64 bytes = 0;
    };
    qsizetype m_countLimit;
    qint64 m_byteLimit;
    qint64 m_bytes = 0;
    std::list<Entry> m_order;  // most recently used first
    std::map<Key, typename std::list<Entry>::iterator> m_index;
};

}  // namespace tamvelo
