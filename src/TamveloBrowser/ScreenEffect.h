#pragma once
// The cover over a web deck: none, a black screen or a white screen.
#include <QString>

namespace tamvelo {

enum class ScreenEffect { normal, black, white };

inline QString screenEffectName(ScreenEffect effect) {
    switch (effect) {
    case ScreenEffect::black: return QStringLiteral("black");
    case ScreenEffect::white: return QStringLiteral("white");
    case ScreenEffect::normal: break;
    }
    return QStringLiteral("normal");
}

}  // namespace tamvelo
