#pragma once
// A presentation's recorded sessions (its rehearsals and live runs, newest first, at most 100)
// with its analytics from the backend procedure, and on demand one session's slide-timing rows
// summed per slide, for the session history sheet and its detail pane. Only reads; failures
// are logged and leave the empty value of what failed. A timing load asked for later always
// wins over an earlier one still running. GUI thread.
#include "Platform/Lifetime.h"
#include "Platform/Log.h"
#include "TamveloData/PresentationSessionDTO.h"
#include "TamveloData/SessionAnalytics.h"
#include "TamveloData/SessionSlideTimingDTO.h"
#include "TamveloMac/rehearsal/MacSessionListModel.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <vector>

namespace tamvelo {

class SessionsRepository;

class MacSessionHistoryViewModel : public QObject {
    Q_OBJECT
    // Each: id, isRehearsal, startedAt, durationSeconds (-1 when absent), slidesVisited (-1),
    // averageTimePerSlideSeconds (-1), deviceKey (the device's text key, empty when absent),
    // durationText and averagePerSlideText (minutes and seconds, "-" when absent).
    Q_PROPERTY(QVariantList sessions READ sessionRows NOTIFY changed)
    // The same rows as a list model that changes only what changed, for the list itself.
    Q_PROPERTY(tamvelo::MacSessionListModel* sessionList READ sessionList CONSTANT)
    // The figures by field name, and hasTrend, trendImproving and trendPercent ("12%").
    Q_PROPERTY(QVariantMap analytics READ analyticsMap NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool isLoadingTimings READ isLoadingTimings NOTIFY changed)
    Q_PROPERTY(int slideTimingCount READ slideTimingCount NOTIFY changed)
    // The loaded timings summed per slide, ascending: slideNumber, seconds, scale (of the bar).
    Q_PROPERTY(QVariantList slideBreakdown READ slideBreakdownRows NOTIFY changed)

public:
    struct SlideTotal {
        qint64 slideNumber = 0;
        double seconds = 0;
        friend bool operator==(const SlideTotal&, const SlideTotal&) = default;
    };

    // Over the repository the application gave the rehearsal sheets.
    explicit MacSessionHistoryViewModel(QObject* parent = nullptr);
    MacSessionHistoryViewModel(std::shared_ptr<SessionsRepository> sessions, QObject* parent = nullptr);
    ~MacSessionHistoryViewModel() override;

    // Every visit of a slide added into one total per slide, in ascending slide order; a visit
    // without a duration (still open) counts 0.
    static std::vector<SlideTotal> slideTotals(const QList<SessionSlideTimingDTO>& timings);
    // The share of the widest bar, never below 2 %; totals up to 1 s are not scaled.
    static double barScale(double total, std::optional<double> maxTotal);
    // "%d:%02d", minutes not capped: 4500 reads 75:00.
    Q_INVOKABLE static QString formatMinutesSeconds(qint64 seconds);
    // Under a minute the localized seconds text, else minutes and seconds.
    Q_INVOKABLE static QString compactDuration(qint64 seconds);
    // The localized text of a format key filled with `values`, for the views.
    Q_INVOKABLE static QString format(const QString& key, const QVariantList& values);
    // The trend's size as a whole percentage without sign: -12.4 reads "12%".
    static QString trendPercent(double trend);

    const QList<PresentationSessionDTO>& sessions() const { return m_sessions; }
    const PresentationAnalytics& analytics() const { return m_analytics; }
    const QList<SessionSlideTimingDTO>& slideTimings() const { return m_slideTimings; }
    bool isLoading() const { return m_isLoading; }
    bool isLoadingTimings() const { return m_isLoadingTimings; }
    int slideTimingCount() const { return int(m_slideTimings.size()); }
    QVariantList sessionRows() const;
    MacSessionListModel* sessionList() { return &m_sessionList; }
    QVariantMap analyticsMap() const;
    QVariantList slideBreakdownRows() const;

    QCoro::Task<> load(QUuid presentationId);
    QCoro::Task<> loadSlideTimings(QUuid sessionId);
    // The views' entry points: start the load and return.
    Q_INVOKABLE void startLoad(const QString& presentationId);
    Q_INVOKABLE void startLoadSlideTimings(const QString& sessionId);

signals:
    void changed();

private:
    void setSessions(QList<PresentationSessionDTO> sessions);

    std::shared_ptr<SessionsRepository> m_repository;
    Logger m_logger{QStringLiteral("com.tamvelo.macos"), QStringLiteral("Analytics")};
    QList<PresentationSessionDTO> m_sessions;
    MacSessionListModel m_sessionList;
    PresentationAnalytics m_analytics;
    bool m_isLoading = true;
    QList<SessionSlideTimingDTO> m_slideTimings;
    bool m_isLoadingTimings = false;
    quint64 m_timingsGeneration = 0;
    Lifetime m_lifetime;  // ends as it goes: the one guard of its coroutines and late callbacks
};

}  // namespace tamvelo
