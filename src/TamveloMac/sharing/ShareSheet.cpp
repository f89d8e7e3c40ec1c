#include "TamveloMac/sharing/ShareSheet.h"

#include "Platform/Clock.h"
#include "TamveloMac/sharing/SharePresentationSheetModel.h"

#include <QQmlEngine>
#include <QUuid>

namespace tamvelo {

namespace {
BackendClient* g_client = nullptr;
}

void ShareSheet::useClient(BackendClient* client) { g_client = client; }

void ShareSheet::open(const QString& presentationId, const QString& presentationName) {
    if (QUuid(presentationId).isNull()) return;
    m_presentationId = presentationId;
    m_presentationName = presentationName;
    m_isOpen = true;
    emit changed();
}

void ShareSheet::close() {
    if (m_model) m_model->deleteLater();  // its running work ends unseen
    if (!m_isOpen) return;
    m_isOpen = false;
    emit changed();
}

SharePresentationSheetModel* ShareSheet::makeModel() {
    if (m_model) m_model->deleteLater();
    if (!g_client) return nullptr;
    m_model = new SharePresentationSheetModel(*g_client, QUuid(m_presentationId), Clock::shared(), this);
    QQmlEngine::setObjectOwnership(m_model, QQmlEngine::CppOwnership);
    return m_model;
}

}  // namespace tamvelo
