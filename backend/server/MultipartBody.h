#pragma once
// The file part of a multipart/form-data upload (what a browser sends for a File or Blob):
// its bytes are copied out of the envelope into a file of their own, with the part's content
// type and the "cacheControl" field beside it.
#include <QByteArray>
#include <QString>
#include <optional>

namespace tamvelo::backend {

struct MultipartFile {
    QByteArray contentType;
    QByteArray cacheControl;  // empty when the form had no such field
};

class MultipartBody {
public:
    // The boundary of a "multipart/form-data; boundary=..." content type; empty otherwise.
    static QByteArray boundary(const QByteArray& contentType);
    // Writes the file part of the envelope in `envelopePath` to `outputPath`; none when the
    // envelope is malformed or holds no file part.
    static std::optional<MultipartFile> extract(const QString& envelopePath, const QByteArray& boundary,
                                                const QString& outputPath);
};

}  // namespace tamvelo::backend
