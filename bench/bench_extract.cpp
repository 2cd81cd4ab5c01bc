// Runs one extraction through the program's own window, as a user would:
// the sheets go into the list, the destination and options into the form,
// and Start extraction is triggered. Measures the run's wall time, the
// process's peak resident memory and the longest time the event loop went
// without a turn while the run was going.
//
//   bench_extract [--flat] [--overwrite] SHEET.cue... DESTDIR
//
// Artist and album folders are on (the program's defaults) unless --flat is
// given. Overwriting is off unless --overwrite is given: without it DESTDIR
// must hold no earlier output, with it DESTDIR may hold an earlier run's
// tracks, which are written again. Prints key=value lines, among them the
// tracks written and the files overwritten as the log counts them; exits
// with 1 when the run did not complete.

#include "benchwindow.h"
#include "wmain.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTimer>

#include <cstdio>
#include <functional>

#if defined(Q_OS_UNIX)
#include <sys/resource.h>
#include <time.h>
#endif

namespace {

// Peak resident set of this process so far, in KiB (-1 where unknown).
long peakRssKib()
{
#if defined(Q_OS_UNIX)
    struct rusage usage;
    if (getrusage(RUSAGE_SELF, &usage) == 0)
        return long(usage.ru_maxrss);  // KiB on Linux
#endif
    return -1;
}

// CPU time of this process so far, user and system, in milliseconds.
void cpuMs(double *user, double *system)
{
    *user = *system = -1;
#if defined(Q_OS_UNIX)
    struct rusage usage;
    if (getrusage(RUSAGE_SELF, &usage) == 0) {
        *user = usage.ru_utime.tv_sec * 1e3 + usage.ru_utime.tv_usec / 1e3;
        *system = usage.ru_stime.tv_sec * 1e3 + usage.ru_stime.tv_usec / 1e3;
    }
#endif
}

// CPU time of the calling thread in nanoseconds (-1 where unknown): unlike
// wall time, it does not grow while the machine runs something else.
qint64 threadCpuNs()
{
#if defined(Q_OS_UNIX) && defined(CLOCK_THREAD_CPUTIME_ID)
    struct timespec now;
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) == 0)
        return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
#endif
    return -1;
}

// Records the gaps between the turns of the event loop: a zero-interval timer
// fires once per turn, whether the turn is the application's own loop or a
// processEvents call inside the run. Also keeps where the longest gap lay, as
// the log lines there were at its start and at its end, and the longest CPU
// time the GUI thread spent between two turns.
class LoopWatch
{
public:
    explicit LoopWatch(std::function<int()> logLines) : logLines(std::move(logLines)) {}

    void start()
    {
        clock.start();
        last = 0;
        lastCpu = threadCpuNs();
        longestCpu = 0;
        lastLines = logLines();
        turns = 0;
        longest = 0;
        timer.setInterval(0);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, [this] { mark(); });
        timer.start();
    }
    void stop()
    {
        mark();
        timer.stop();
    }
    qint64 longestNs() const { return longest; }
    qint64 longestCpuNs() const { return lastCpu < 0 ? -1 : longestCpu; }
    qint64 longestStartNs() const { return longestStart; }
    int longestFirstLine() const { return longestLines.first; }
    int longestLastLine() const { return longestLines.second; }
    qint64 turnCount() const { return turns; }

private:
    void mark()
    {
        const qint64 now = clock.nsecsElapsed();
        const int lines = logLines();
        if (now - last > longest) {
            longest = now - last;
            longestStart = last;
            longestLines = {lastLines, lines};
        }
        const qint64 cpu = threadCpuNs();
        longestCpu = qMax(longestCpu, cpu - lastCpu);
        last = now;
        lastCpu = cpu;
        lastLines = lines;
        ++turns;
    }

    std::function<int()> logLines;
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0;
    int lastLines = 0;
    qint64 turns = 0;
    qint64 longest = 0;
    qint64 longestStart = 0;
    qint64 lastCpu = 0;
    qint64 longestCpu = 0;
    QPair<int, int> longestLines;
};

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
    QCommandLineOption flat(QStringLiteral("flat"),
                            QStringLiteral("No artist and album folders."));
    QCommandLineOption overwrite(QStringLiteral("overwrite"),
                                 QStringLiteral("Overwriting on; the folder may hold earlier tracks."));
    parser.addOption(flat);
    parser.addOption(overwrite);
    parser.addPositionalArgument(QStringLiteral("sheet"), QStringLiteral("The CUE sheets."),
                                 QStringLiteral("SHEET.cue..."));
    parser.addPositionalArgument(QStringLiteral("destdir"),
                                 QStringLiteral("The destination, empty unless --overwrite."));
    parser.process(app);
    QStringList sheets = parser.positionalArguments();
    if (sheets.size() < 2) {
        std::fprintf(stderr, "usage: bench_extract [--flat] [--overwrite] SHEET.cue... DESTDIR\n");
        return 2;
    }
    const QString destArg = sheets.takeLast();
    const QDir dest(destArg);
    const bool overwriting = parser.isSet(overwrite);
    if (!dest.exists()
        || (!overwriting && !dest.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))) {
        std::fprintf(stderr, "%s must be an existing%s folder\n", qPrintable(destArg),
                     overwriting ? "" : ", empty");
        return 2;
    }

    WMain window;
    window.addFileList(sheets);
    if (window.cuelist->count() != sheets.size()) {
        std::fprintf(stderr, "the list took %d of the %lld sheets given\n", window.cuelist->count(),
                     qlonglong(sheets.size()));
        return 2;
    }
    window.destPath->setText(dest.absolutePath());
    window.subArtist->setChecked(!parser.isSet(flat));
    window.subAlbum->setChecked(!parser.isSet(flat));
    window.cbOverwrite->setChecked(overwriting);
    window.trackFormat->setEditText(QStringLiteral("%1 %2 - %3"));
    window.show();

    // A box means the run failed; close it so the benchmark never hangs.
    bool boxShown = false;
    QTimer boxCloser;
    boxCloser.setInterval(100);
    QObject::connect(&boxCloser, &QTimer::timeout, [&boxShown] {
        if (QWidget *box = QApplication::activeModalWidget()) {
            boxShown = true;
            box->close();
        }
    });

    const long rssBefore = peakRssKib();
    qint64 runNs = 0;
    LoopWatch watch([&window] { return window.loglist->count(); });
    QTimer::singleShot(0, &window, [&] {
        boxCloser.start();
        watch.start();
        QElapsedTimer run;
        run.start();
        window.actionStartExtraction->trigger();  // returns when the run has ended
        runNs = run.nsecsElapsed();
        watch.stop();
        boxCloser.stop();
        QCoreApplication::quit();
    });
    app.exec();
    const long rssPeak = peakRssKib();
    double userMs, systemMs;
    cpuMs(&userMs, &systemMs);

    const int logLines = window.loglist->count();
    const QString lastLine = logLines > 0 ? window.loglist->item(logLines - 1)->text() : QString();
    const bool completed = !boxShown && window.cuelist->count() == 0
            && lastLine.startsWith(QLatin1String("Extraction completed"));

    // "<sheet name>: Writing <path>..." once per track written, and
    // "<sheet name>: Overwriting existing file <path>" before it when the
    // track replaces a file.
    const QRegularExpression writingLine(QStringLiteral(R"re(: Writing .+\.\.\.$)re"));
    const QRegularExpression overwritingLine(QStringLiteral(": Overwriting existing file .+$"));
    int tracks = 0;
    int overwritten = 0;
    for (int row = 0; row < logLines; ++row) {
        const QString text = window.loglist->item(row)->text();
        tracks += text.contains(writingLine) ? 1 : 0;
        overwritten += text.contains(overwritingLine) ? 1 : 0;
    }

    std::printf("run_ms=%.1f\n", runNs / 1e6);
    std::printf("sheets=%lld\n", qlonglong(sheets.size()));
    std::printf("tracks=%d\n", tracks);
    std::printf("overwritten=%d\n", overwritten);
    std::printf("ms_per_track=%.3f\n", tracks > 0 ? runNs / 1e6 / tracks : 0.0);
    std::printf("peak_rss_kib=%ld\n", rssPeak);
    std::printf("peak_rss_before_run_kib=%ld\n", rssBefore);
    std::printf("cpu_user_ms=%.1f\n", userMs);
    std::printf("cpu_sys_ms=%.1f\n", systemMs);
    std::printf("max_loop_gap_ms=%.2f\n", watch.longestNs() / 1e6);
    std::printf("max_loop_gap_cpu_ms=%.2f\n", watch.longestCpuNs() / 1e6);
    std::printf("max_loop_gap_start_ms=%.1f\n", watch.longestStartNs() / 1e6);
    // The gap came after this log line (0: before the first).
    const int gapLine = watch.longestFirstLine();
    std::printf("max_loop_gap_after_line=%d: %s\n", gapLine,
                gapLine > 0 && gapLine <= logLines
                    ? qPrintable(window.loglist->item(gapLine - 1)->text()) : "");
    std::printf("max_loop_gap_lines_logged=%d\n", watch.longestLastLine() - gapLine);
    std::printf("loop_turns=%lld\n", watch.turnCount());
    std::printf("log_lines=%d\n", logLines);
    std::printf("result=%s\n", completed ? "ok" : "failed");
    if (!completed) {
        std::fprintf(stderr, "the run did not complete%s; its log:\n",
                     boxShown ? " (a message box was shown)" : "");
        for (int row = 0; row < logLines; ++row)
            std::fprintf(stderr, "  %s\n", qPrintable(window.loglist->item(row)->text()));
        return 1;
    }
    return 0;
}
