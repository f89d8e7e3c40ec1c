#pragma once
// Exact JSON in and out for the wire types.
#include "Platform/JSONCoding.h"

#include <QString>
#include <gtest/gtest.h>

// Readable failure output for texts.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace tamvelo::test {

template <typename T>
QString encodeWire(const T& value) {
    return QString::fromUtf8(json::platformJSONEncoder().encode(value));
}

template <typename T>
T decodeWire(const char* text) {
    return json::platformJSONDecoder().decode<T>(QByteArray(text));
}

// The decoding failure of `text`, or nothing when it decodes.
template <typename T>
std::optional<json::DecodingError> decodeFailure(const char* text) {
    try {
        (void)decodeWire<T>(text);
        return std::nullopt;
    } catch (const json::DecodingError& error) {
        return error;
    }
}

}  // namespace tamvelo::test
