#include "MultipartBody.h"

#include <QFile>

#include <algorithm>

namespace tamvelo::backend {

namespace {

// A parameter of a header value such as `form-data; name="x"; filename="y"`.
std::optional<QByteArray> headerParameter(const QByteArray& value, const QByteArray& name) {
    for (const QByteArray& raw : value.split(';')) {
        const QByteArray item = raw.trimmed();
        const qsizetype eq = item.indexOf('=');
        if (eq <= 0 || item.left(eq).trimmed().toLower() != name) continue;
        QByteArray v = item.mid(eq + 1).trimmed();
        if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"')) v = v.mid(1, v.size() - 2);
        return v;
    }
    return std::nullopt;
}

}  // namespace

QByteArray MultipartBody::boundary(const QByteArray& contentType) {
    if (!contentType.trimmed().toLower().startsWith("multipart/form-data")) return {};
    const QByteArray b = headerParameter(contentType, "boundary").value_or(QByteArray());
    return b.size() <= 70 ? b : QByteArray();
}

std::optional<MultipartFile> MultipartBody::extract(const QString& envelopePath, const QByteArray& boundary,
                                                    const QString& outputPath) {
    if (boundary.isEmpty()) return std::nullopt;
    QFile envelope(envelopePath);
    if (!envelope.open(QIODevice::ReadOnly) || envelope.size() == 0) return std::nullopt;
    const uchar* mapped = envelope.map(0, envelope.size());
    if (!mapped) return std::nullopt;
    const QByteArrayView data(reinterpret_cast<const char*>(mapped), envelope.size());
    const auto mid = [&](qsizetype from, qsizetype length) {
        from = std::clamp<qsizetype>(from, 0, data.size());
        return data.sliced(from, std::min(length, data.size() - from));
    };
    const QByteArray delimiter = "--" + boundary;
    qsizetype at = data.indexOf(delimiter);
    if (at < 0) return std::nullopt;
    MultipartFile found;
    std::optional<QByteArrayView> fileBytes;
    while (true) {
        at += delimiter.size();
        if (mid(at, 2) == "--") break;  // the closing delimiter
        if (mid(at, 2) != "\r\n") return std::nullopt;
        at += 2;
        const qsizetype headEnd = data.indexOf("\r\n\r\n", at);
        if (headEnd < 0 || headEnd - at > 8192) return std::nullopt;
        const QByteArray head = mid(at, headEnd - at).toByteArray();
        const qsizetype bodyStart = headEnd + 4;
        const qsizetype next = data.indexOf("\r\n" + delimiter, bodyStart);
        if (next < 0) return std::nullopt;
        const QByteArrayView body = mid(bodyStart, next - bodyStart);
        QByteArray disposition, type;
        for (const QByteArray& line : head.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0) continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            if (name == "content-disposition") disposition = line.mid(colon + 1).trimmed();
            else if (name == "content-type") type = line.mid(colon + 1).trimmed();
        }
        const QByteArray fieldName = headerParameter(disposition, "name").value_or(QByteArray());
        if (fieldName == "cacheControl") {
            found.cacheControl = body.toByteArray().trimmed();
        } else if (!fileBytes && (headerParameter(disposition, "filename") || fieldName.isEmpty())) {
            fileBytes = body;
            found.contentType = type.isEmpty() ? QByteArray("application/octet-stream") : type;
        }
        at = next + 2;
    }
    if (!fileBytes) return std::nullopt;
    QFile output(outputPath);
    if (!output.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return std::nullopt;
    output.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    if (output.write(fileBytes->data(), fileBytes->size()) != fileBytes->size()) {
        output.close();
        QFile::remove(outputPath);
        return std::nullopt;
    }
    return found;
}

}  // namespace tamvelo::backend
