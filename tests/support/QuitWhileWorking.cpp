// Test helper: a program that quits as the application does (its event loop ends, main
// returns) while background work of the application's kinds is under way, with the same
// background owner the application makes in main.
//   quit_while_working render <folder>: quits once the first of 80 pages of an import is drawn.
//   quit_while_working cache <folder>: quits at once after asking for many cache batch writes.
//   quit_while_working keychain <folder>: quits after a keychain call (none answers: no bus).
//   quit_while_working stuck <folder>: quits while a job that ignores its stop flag runs; the
//     owner waits 200 ms each time.
// Prints "quitting" when it quits; ends with 0 unless some job outlived the application: a
// pool thread still there once the application object is gone ends it with 4, the keychain's
// thread still there once the background owner is gone with 5. (A thread that is only ending
// is given a moment: one that kept a job, or that idles in a pool nobody stopped, stays for
// half a minute at least.)
#include "Platform/BackgroundWork.h"
#include "Platform/MemoryKeychain.h"
#include "Platform/SystemKeychain.h"
#include "TamveloMac/sync/IngestionSlideRenderer.h"
#include "TamveloMac/sync/LocalCacheManager.h"
#include "support/TestPdf.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QThread>
#include <QTimer>
#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <cstdio>

namespace {

void quitNow() {
    std::puts("quitting");
    std::fflush(stdout);
    QCoreApplication::quit();
}

QCoro::Task<> drawThenQuit(QString pdf) {
    std::vector<tamvelo::TamveloSlide> slides;
    for (int n = 1; n <= 80; ++n) slides.push_back(tamvelo::TamveloSlide{QUuid::createUuid(), n, {}, {}, {}, {}});
    tamvelo::AsyncStream<tamvelo::TamveloSlide> pages = tamvelo::IngestionSlideRenderer::render(pdf, std::move(slides));
    std::optional<tamvelo::TamveloSlide> first = co_await pages.next();
    if (first) quitNow();
    else QCoreApplication::exit(3);
}

// Threads of this process whose names (Qt names pool threads after their pool, or "pooled")
// pass `matches`; Linux's task list.
template <typename Match>
int threadsNamed(Match matches) {
    int count = 0;
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (!comm.open(QIODevice::ReadOnly)) continue;
        count += matches(comm.readAll().trimmed());
    }
    return count;
}

int poolThreads() {
    return threadsNamed([](const QByteArray& name) {
        return name.contains("pooled") || name.startsWith("Background") || name.startsWith("Page rendering");
    });
}

// Whether a thread named `prefix` is still there after a moment for it to end.
bool lingers(const char* prefix) {
    const auto named = [prefix](const QByteArray& name) { return name.startsWith(prefix); };
    for (int tries = 0; tries < 200 && threadsNamed(named) > 0; ++tries) QThread::msleep(50);
    return threadsNamed(named) > 0;
}

// Made before the background owner, so it goes after it and before the application object.
struct KeychainThreadCheck {
    ~KeychainThreadCheck() { outlivedOwner = lingers("Keychain"); }
    bool& outlivedOwner;
};

int run(int argc, char** argv, bool& keychainOutlivedOwner) {
    QGuiApplication app(argc, argv);
    if (argc < 3) return 2;
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    const KeychainThreadCheck keychainThread{keychainOutlivedOwner};
    // Never released: the job waits for ever, as one that ignores its stop flag would.
    QSemaphore never;
    const bool stuck = mode == QLatin1String("stuck");
    tamvelo::BackgroundWork backgroundWork(stuck ? std::chrono::milliseconds(200) : tamvelo::BackgroundWork::kStopBound);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &backgroundWork, [&backgroundWork] { backgroundWork.stop(); });
    tamvelo::MemoryKeychain keychain;
    tamvelo::LocalCacheManager cache(folder + QStringLiteral("/Cache"), keychain);
    if (mode == QLatin1String("render")) {
        const QString pdf = folder + QStringLiteral("/deck.pdf");
        if (!tamvelo::test::writeSlideDeckPdf(pdf, 80)) return 2;
        QTimer::singleShot(0, &app, [pdf] { drawThenQuit(pdf); });
    } else if (mode == QLatin1String("cache")) {
        // More batches than the batch threads: some are still waiting for a thread at quit.
        for (int batch = 0; batch < 4 * QThread::idealThreadCount(); ++batch) {
            QList<tamvelo::PresentationDTO> records;
            for (int n = 0; n < 50; ++n) {
                tamvelo::PresentationDTO record;
                record.id = QUuid::createUuid();
                record.userId = QUuid::createUuid();
                record.name = QStringLiteral("Deck %1").arg(n);
                record.createdAt = record.updatedAt = record.lastAccessedAt = QDateTime::currentDateTimeUtc();
                records.append(record);
            }
            cache.cachePresentations(records);
        }
        QTimer::singleShot(0, &app, quitNow);
    } else if (mode == QLatin1String("keychain")) {
        QTimer::singleShot(0, &app, [] {
            try {
                tamvelo::SystemKeychain::shared().read(QStringLiteral("com.tamvelo.test.quit"), QStringLiteral("user"));
            } catch (const tamvelo::KeychainError&) {
            }
            quitNow();
        });
    } else if (stuck) {
        backgroundWork.pool().start([&never] { never.acquire(); });
        QTimer::singleShot(0, &app, quitNow);
    } else {
        return 2;
    }
    return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
    bool keychainOutlivedOwner = false;
    const int code = run(argc, argv, keychainOutlivedOwner);
    for (int tries = 0; tries < 200 && poolThreads() > 0; ++tries) QThread::msleep(50);
    if (poolThreads() > 0) {
        std::puts("a pool thread outlived the application");
        return 4;
    }
    if (keychainOutlivedOwner) {
        std::puts("the keychain's thread outlived the background owner");
        return 5;
    }
    return code;
}
