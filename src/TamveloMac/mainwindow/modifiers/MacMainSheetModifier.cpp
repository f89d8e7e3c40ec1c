#include "TamveloMac/mainwindow/modifiers/MacMainSheetModifier.h"

#include <QClipboard>
#include <QGuiApplication>

namespace tamvelo {

MacMainSheetModifier::MacMainSheetModifier(std::function<std::optional<QString>()> presenterSessionCode, QObject* parent)
    : QObject(parent), m_code(std::move(presenterSessionCode)) {}

MacMainSheetModifier::~MacMainSheetModifier() = default;

void MacMainSheetModifier::setPairing(std::unique_ptr<BluetoothPairingModel> pairing) {
    m_pairing = std::move(pairing);
    emit sheetsChanged();
}

void MacMainSheetModifier::setLiveSheets(LiveSheets sheets) {
    // The sheets showing the old models close before those go, so no view reads a model gone.
    emit liveSheetsReplacing();
    m_live = std::move(sheets);
    if (m_live.sessionCodeOverlay)
        connect(this, &MacMainSheetModifier::sessionCodeChanged, m_live.sessionCodeOverlay.get(), &SessionCodeOverlayModel::refresh);
    emit sheetsChanged();
}

QString MacMainSheetModifier::sessionCodeText() const { return m_code ? m_code().value_or(QString()) : QString(); }

bool MacMainSheetModifier::copySessionLink() {
    const std::optional<QString> code = m_code ? m_code() : std::nullopt;
    if (!code) return false;
    const std::optional<QString> link = SessionCodeOverlayModel::sessionLink(*code);
    if (!link) return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(*link);
    return true;
}

}  // namespace tamvelo
