#pragma once
// The look every view test's QML needs, registered as the application registers it: text in
// English, the appearance and theme over the test's own defaults, the UI kit and the symbol
// images. View fixtures derive from it and call registerViewStyle in their SetUp.
#include "Platform/UserDefaults.h"
#include "TamveloCore/AppearanceProvider.h"
#include "TamveloCore/LocalizationEnvironment.h"
#include "TamveloCore/LocalizationManager.h"
#include "TamveloMac/app/QmlTypes.h"
#include "TamveloMac/kit/DesignKit.h"
#include "TamveloMac/kit/SymbolImageProvider.h"
#include "TamveloMac/kit/ThemeEnvironment.h"
#include "support/TestSupport.h"

#include <QQmlEngine>
#include <gtest/gtest.h>
#include <memory>

namespace tamvelo::test {

class ViewStyleFixture : public testing::Test {
protected:
    void registerViewStyle(QQmlEngine& engine) {
        m_manager = std::make_unique<LocalizationManager>(m_defaults, [] { return QStringList{"en"}; });
        m_localization = std::make_unique<LocalizationEnvironment>(m_manager.get());
        qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Localization", m_localization.get());
        qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Appearance", &m_appearance);
        qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Theme", &m_theme);
        qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Kit", &m_kit);
        QmlTypes::prepare(engine);
    }

    ScratchDir m_dir;
    UserDefaults m_defaults{m_dir.file("prefs.conf")};
    std::unique_ptr<LocalizationManager> m_manager;
    std::unique_ptr<LocalizationEnvironment> m_localization;
    AppearanceProvider m_appearance{m_defaults};
    ThemeEnvironment m_theme{m_appearance};
    DesignKit m_kit;
};

}  // namespace tamvelo::test
