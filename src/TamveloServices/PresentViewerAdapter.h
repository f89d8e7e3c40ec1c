#pragma once
// The built-in viewer service as presentation control sees it.
// Owns the viewer; every change the viewer announces reaches the observers at once. Main
// thread only.
#include "TamveloServices/BuiltInViewer.h"

#include <QObject>
#include <map>
#include <memory>

namespace tamvelo {

class PresentViewerService;

class PresentViewerAdapter final : public QObject, public BuiltInViewer {
    Q_OBJECT
public:
    explicit PresentViewerAdapter(std::unique_ptr<PresentViewerService> viewer);
    ~PresentViewerAdapter() override;

    PresentViewerService& service() const { return *m_viewer; }

    const TamveloPresentation* presentation() const override;
    qint64 currentSlide() const override;
    bool isPresentationMode() const override;
    std::optional<QString> currentNotes() const override;
    ScreenOverlay screenOverlay() const override;

    void startPresentation() override;
    void endPresentation() override;
    void pausePresentation() override;
    void resumePresentation() override;
    void nextSlide() override;
    void previousSlide() override;
    void goToSlide(qint64 slide) override;
    void toggleBlackScreen() override;
    void toggleWhiteScreen() override;
    void setScreenOverlay(ScreenOverlay overlay) override;
    void loadFromLibrary(const TamveloPresentation& presentation) override;

    ObserverId addChangeObserver(std::function<void()> observer) override;
    void removeChangeObserver(ObserverId id) override;

private:
    void notifyObservers();

    // Declared first so that the viewer, which may still announce while it goes, is gone
    // before the observers are.
    std::map<ObserverId, std::function<void()>> m_observers;
    ObserverId m_nextObserver = 0;
    std::unique_ptr<PresentViewerService> m_viewer;
};

}  // namespace tamvelo
