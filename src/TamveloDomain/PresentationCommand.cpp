#include "TamveloDomain/PresentationCommand.h"

namespace tamvelo {

namespace {
using C = PresentationCommand;

struct OpcodeVisitor {
    quint8 operator()(const C::NextSlide&) const { return 0x01; }
    quint8 operator()(const C::PreviousSlide&) const { return 0x02; }
    quint8 operator()(const C::JumpToSlide&) const { return 0x03; }
    quint8 operator()(const C::StartPresentation&) const { return 0x10; }
    quint8 operator()(const C::EndPresentation&) const { return 0x11; }
    quint8 operator()(const C::PausePresentation&) const { return 0x12; }
    quint8 operator()(const C::ResumePresentation&) const { return 0x13; }
    quint8 operator()(const C::BlackScreen&) const { return 0x20; }
    quint8 operator()(const C::WhiteScreen&) const { return 0x21; }
    quint8 operator()(const C::NormalScreen&) const { return 0x22; }
    quint8 operator()(const C::RequestState&) const { return 0x40; }
    quint8 operator()(const C::RequestNotes&) const { return 0x42; }
    quint8 operator()(const C::StartLiveControlSession&) const { return 0x50; }
    quint8 operator()(const C::EndLiveControlSession&) const { return 0x51; }
};
}  // namespace

quint8 PresentationCommand::opcode() const {
    return std::visit(OpcodeVisitor{}, value);
}

std::optional<QByteArray> PresentationCommand::compactData() const {
    QByteArray bytes(1, char(opcode()));
    std::optional<qint64> number;
    if (const auto* jump = std::get_if<JumpToSlide>(&value)) number = jump->slide;
    if (const auto* notes = std::get_if<RequestNotes>(&value)) number = notes->slideNumber;
    if (number) {
        if (*number < 0 || *number > 0xFFFF) return std::nullopt;
        bytes.append(char(*number & 0xFF));
        bytes.append(char((*number >> 8) & 0xFF));
    }
    return bytes;
}

std::optional<PresentationCommand> PresentationCommand::fromCompactData(QByteArrayView bytes) {
    if (bytes.isEmpty()) return std::nullopt;
    const auto op = quint8(bytes[0]);
    const auto number = [&]() -> std::optional<qint64> {
        if (bytes.size() < 3) return std::nullopt;
        return qint64(quint8(bytes[1])) + 256 * qint64(quint8(bytes[2]));
    };
    switch (op) {
    case 0x01: return C{NextSlide{}};
    case 0x02: return C{PreviousSlide{}};
    case 0x03:
        if (auto n = number()) return C{JumpToSlide{*n}};
        return std::nullopt;
    case 0x10: return C{StartPresentation{}};
    case 0x11: return C{EndPresentation{}};
    case 0x12: return C{PausePresentation{}};
    case 0x13: return C{ResumePresentation{}};
    case 0x20: return C{BlackScreen{}};
    case 0x21: return C{WhiteScreen{}};
    case 0x22: return C{NormalScreen{}};
    case 0x40: return C{RequestState{}};
    case 0x42:
        if (auto n = number()) return C{RequestNotes{*n}};
        return std::nullopt;
    case 0x50: return C{StartLiveControlSession{}};
    case 0x51: return C{EndLiveControlSession{}};
    default: return std::nullopt;
    }
}

}  // namespace tamvelo
