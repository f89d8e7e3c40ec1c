#include "TamveloMac/settings/OnboardingFlow.h"

namespace tamvelo {

OnboardingFlow::OnboardingFlow(QObject* parent) : QObject(parent) {}

QString OnboardingFlow::stepName() const {
    switch (m_step) {
    case welcome: return QStringLiteral("welcome");
    case permissions: return QStringLiteral("permissions");
    case connect: return QStringLiteral("connect");
    default: return QStringLiteral("ready");
    }
}

QString OnboardingFlow::titleKey() const { return QStringLiteral("onboarding.mac.%1.title").arg(stepName()); }

QString OnboardingFlow::subtitleKey() const { return QStringLiteral("onboarding.mac.%1.subtitle").arg(stepName()); }

QString OnboardingFlow::primaryButtonKey() const {
    return m_step == ready ? QStringLiteral("onboarding.button.getStarted") : QStringLiteral("onboarding.button.continue");
}

void OnboardingFlow::advance() {
    if (m_finished) return;
    if (m_step == ready) return finish();
    ++m_step;
    emit stepChanged();
}

void OnboardingFlow::skip() {
    if (m_step != ready) finish();
}

void OnboardingFlow::finish() {
    if (m_finished) return;
    m_finished = true;
    emit finished();
}

}  // namespace tamvelo
