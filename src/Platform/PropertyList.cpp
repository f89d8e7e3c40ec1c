#include "Platform/PropertyList.h"

#include "Platform/PropertyListParser.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>

namespace tamvelo {

namespace {

// Info.plist files are a few kilobytes; anything this large is not one.
constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

}  // namespace

PropertyList PropertyList::readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileSize) return {};
    return fromXml(file.readAll());
}

PropertyList PropertyList::fromXml(const QByteArray& xml) {
    PropertyList list;
    const std::optional<QVariant> top = plist::parse(xml);
    if (top && top->typeId() == QMetaType::QVariantMap) list.m_values = top->toMap();
    return list;
}

std::optional<QString> PropertyList::string(const QString& key) const {
    const auto it = m_values.constFind(key);
    if (it == m_values.cend() || it->typeId() != QMetaType::QString) return std::nullopt;
    return it->toString();
}

}  // namespace tamvelo
