#pragma once
// Base64 in the standard alphabet with padding, as the wire's byte fields carry it, at the
// speed the sealed channel needs: whole blocks go through the processor's vector unit (AVX-512
// VBMI or AVX2, when it has one), the rest through plain code; every path gives the same bytes.
// Off x86, and in builds with TAMVELO_BASE64_PLAIN_ONLY, there is only the plain code.
#include <QByteArray>
#include <QByteArrayView>

namespace tamvelo {

class StrictBase64 {
public:
    StrictBase64() = delete;

    enum class VectorUnit { none, avx2, avx512vbmi };
    // The fastest unit this processor has. Units are in order: any up to this one may be asked
    // for (tests do), a later one would stop the program.
    static VectorUnit bestVectorUnit();

    // Appends the Base64 text of `data` to `out`.
    static void append(QByteArray& out, QByteArrayView data, VectorUnit unit = bestVectorUnit());
    // Strict Base64 as the platform decoder takes it: whole groups of four, the standard
    // alphabet, at most two "=" and only at the end; unused low bits of the last group are
    // ignored, as there. Sets `out` to the bytes (reusing its buffer) and returns true, or
    // returns false, `out` then holding anything, for all other text.
    static bool decode(QByteArrayView text, QByteArray& out, VectorUnit unit = bestVectorUnit());
};

}  // namespace tamvelo
