#pragma once
// A control service on fake key events, a fake workspace, virtual time and the real built-in
// viewer, whose windows a recording host stands in for.
#include "Platform/FakeKeyEventPoster.h"
#include "Platform/FakeWorkspace.h"
#include "Platform/Log.h"
#include "Platform/ManualClock.h"
#include "ServiceFakes.h"
#include "ViewerTestSupport.h"
#include "TamveloServices/AlertPresenter.h"
#include "TamveloServices/PresentViewerAdapter.h"
#include "TamveloServices/PresentViewerService.h"
#include "TamveloServices/PresentationControlService.h"

#include <gtest/gtest.h>

namespace tamvelo::test {

inline constexpr std::int32_t kKeynotePid = 301;
inline constexpr std::int32_t kPowerPointPid = 302;
inline constexpr std::int32_t kBrowserPid = 303;
inline constexpr std::int32_t kEditorPid = 304;

inline RunningApplication keynoteApp(bool active = false) {
    return {QStringLiteral("com.apple.iWork.Keynote"), kKeynotePid, QStringLiteral("Keynote"), active};
}
inline RunningApplication powerPointApp(bool active = false) {
    return {QStringLiteral("com.microsoft.Powerpoint"), kPowerPointPid, QStringLiteral("PowerPoint"), active};
}
inline RunningApplication browserApp(bool active = true) {
    return {QStringLiteral("firefox"), kBrowserPid, QStringLiteral("firefox"), active};
}
inline RunningApplication editorApp(bool active = true) {
    return {QStringLiteral("org.example.Editor"), kEditorPid, QStringLiteral("editor"), active};
}

struct Stroke {
    VirtualKeyCode key;
    KeyEventFlags flags = 0;
};

// The down and up events of each stroke, in order.
inline std::vector<PostedKeyEvent> events(std::initializer_list<Stroke> strokes) {
    std::vector<PostedKeyEvent> list;
    for (const Stroke& s : strokes) {
        list.push_back({s.key, s.flags, KeyDirection::down});
        list.push_back({s.key, s.flags, KeyDirection::up});
    }
    return list;
}

class RecordingAlerts final : public AlertPresenter {
public:
    std::vector<AlertRequest> shown;
    std::function<void(int)> pending;
    void present(const AlertRequest& request, std::function<void(int)> chosen) override {
        shown.push_back(request);
        pending = std::move(chosen);
    }
};

class ControlServiceTest : public testing::Test {
protected:
    void SetUp() override { create(); }

    void create() {
        windows.screenList = {ViewerScreen{QStringLiteral("main"), QRect(0, 0, 1920, 1080)}};
        windows.main = windows.screenList.front();
        auto real = std::make_unique<PresentViewerService>(nullptr, &windows, &clock);
        viewer = real.get();
        PresentationControlService::Environment env{keys, workspace, clock, {}, nullptr, {}, {}};
        env.screenSizes = [this] { return screens; };
        env.alerts = &alerts;
        env.openURL = [this](const QUrl& url) {
            opened.push_back(url);
            return true;
        };
        env.revealInFileViewer = [this](const QString& path) { revealed.push_back(path); };
        service = std::make_unique<PresentationControlService>(env, std::make_unique<PresentViewerAdapter>(std::move(real)));
    }

    // Selects and detects an external application (Keynote, PowerPoint or Google Slides).
    void detect(PresentationSoftware software) {
        service->selectExternalApp(software);
        clock.advance(std::chrono::milliseconds(400));
    }

    // Lets queued key commands and refreshes play out.
    void settle() { clock.advance(std::chrono::seconds(3)); }

    LogCapture log;
    FakeWorkspace workspace;
    FakeKeyEventPoster keys;
    ManualClock clock;
    RecordingAlerts alerts;
    RecordingWindowHost windows;
    std::vector<QSizeF> screens{QSizeF(1920, 1080)};
    std::vector<QUrl> opened;
    std::vector<QString> revealed;
    PresentViewerService* viewer = nullptr;  // owned by the service
    std::unique_ptr<PresentationControlService> service;
};

}  // namespace tamvelo::test
