// Measures what one log line costs the window as the log grows: lines are
// appended through the window's own lognormal (item, current row, scroll,
// one turn of the event loop that paints it), and at each size given, the
// next lines are timed one by one.
//
//   bench_log [--sizes 1000,10000,50000] [--samples 100]
//
// The window is shown; the platform is the one QT_QPA_PLATFORM names
// (offscreen when unset). Prints key=value lines per size, times in
// microseconds: median, mean, 95th percentile and largest wall time of one
// appended line, and the median CPU time of the GUI thread for one line.

#include "benchwindow.h"
#include "wmain.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

#if defined(Q_OS_UNIX)
#include <time.h>
#endif

namespace {

// CPU time of the calling thread in nanoseconds (-1 where unknown).
qint64 threadCpuNs()
{
#if defined(Q_OS_UNIX) && defined(CLOCK_THREAD_CPUTIME_ID)
    struct timespec now;
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) == 0)
        return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
#endif
    return -1;
}

// Lines as a run writes them, short and long, some far wider than the window.
QString logLine(int number)
{
    const QString album = QStringLiteral("/home/listener/Music/Library/The Quiet Orchards/"
                                         "Lanterns in June (Deluxe Edition, Remastered)");
    switch (number % 8) {
    case 0: return QStringLiteral("Extracting tracks from %1/disc %2.cue").arg(album).arg(number);
    case 1: return QStringLiteral("disc %1: Writing %2/%3 Apple Dusk.wav...").arg(number).arg(album).arg(number % 99 + 1, 2, 10, QLatin1Char('0'));
    case 2: return QStringLiteral("disc %1: Extraction successful").arg(number);
    case 3: return QStringLiteral("Extraction completed ----------------");
    case 4: return QStringLiteral("disc %1: File %2/%1.wav already exists, skipped").arg(number).arg(album);
    case 5: return QStringLiteral("    SONGWRITER \"A very long songwriter credit%1\"").arg(QStringLiteral(", and another name").repeated(number % 7));
    case 6: return QStringLiteral("Checking CUE files...");
    default: return QString::number(number);
    }
}

double percentile(std::vector<qint64> sorted, double fraction)
{
    const size_t at = std::min(sorted.size() - 1, size_t(fraction * double(sorted.size())));
    return sorted[at] / 1e3;
}

} // namespace

int main(int argc, char *argv[])
{
    BenchWindowSetup setup;
    if (!setup.isValid()) {
        std::fprintf(stderr, "cannot create a settings folder\n");
        return 1;
    }
    QApplication app(argc, argv);

    QCommandLineParser parser;
    QCommandLineOption sizesOption(QStringLiteral("sizes"),
                                   QStringLiteral("Log sizes at which lines are timed."),
                                   QStringLiteral("list"), QStringLiteral("1000,10000,50000"));
    QCommandLineOption samplesOption(QStringLiteral("samples"),
                                     QStringLiteral("Lines timed at each size."),
                                     QStringLiteral("count"), QStringLiteral("100"));
    parser.addOption(sizesOption);
    parser.addOption(samplesOption);
    parser.process(app);
    QList<int> sizes;
    for (const QString &text : parser.value(sizesOption).split(QLatin1Char(','))) {
        bool ok = false;
        sizes.append(text.toInt(&ok));
        if (!ok || sizes.last() < 0) {
            std::fprintf(stderr, "--sizes takes counts of lines, such as 1000,10000\n");
            return 2;
        }
    }
    std::sort(sizes.begin(), sizes.end());
    const int samples = parser.value(samplesOption).toInt();
    if (samples < 1) {
        std::fprintf(stderr, "--samples takes a count of 1 or more\n");
        return 2;
    }

    WMain window;
    window.show();
    QCoreApplication::processEvents();
    std::printf("platform=%s\n", qPrintable(QGuiApplication::platformName()));

    int number = 0;
    QElapsedTimer fillClock;
    fillClock.start();
    for (const int size : std::as_const(sizes)) {
        while (window.loglist->count() < size)
            window.lognormal(logLine(number++));

        std::vector<qint64> wallNs, cpuNs;
        QElapsedTimer clock;
        for (int i = 0; i < samples; ++i) {
            const QString text = logLine(number++);
            const qint64 cpuStart = threadCpuNs();
            clock.start();
            window.lognormal(text);
            wallNs.push_back(clock.nsecsElapsed());
            cpuNs.push_back(threadCpuNs() - cpuStart);
        }
        std::sort(wallNs.begin(), wallNs.end());
        std::sort(cpuNs.begin(), cpuNs.end());
        double meanUs = 0;
        for (const qint64 ns : wallNs)
            meanUs += ns / 1e3;
        meanUs /= double(wallNs.size());

        std::printf("lines_before=%d median_us=%.1f mean_us=%.1f p95_us=%.1f max_us=%.1f "
                    "cpu_median_us=%.1f\n",
                    size, percentile(wallNs, 0.5), meanUs, percentile(wallNs, 0.95),
                    wallNs.back() / 1e3, percentile(cpuNs, 0.5));
        std::fflush(stdout);
    }
    std::printf("lines_total=%d\n", window.loglist->count());
    std::printf("seconds_total=%.1f\n", fillClock.elapsed() / 1e3);
    return 0;
}
