// Writes the benchmark's batch of albums: each one a CUE sheet with its own
// WAV source beside it, as a folder of ripped albums holds them, 100 tracks
// an album. A track is 0.2 s of 16-bit stereo 44100 Hz (35 KB), so what a
// run spends on each track besides its bytes is what the timings show.
//
//   bench_batch --albums N OUTDIR
//
// OUTDIR/"Batch Performer pp - Collected Takes nn.cue" and ".wav", one pair
// per album; the albums go to ten performers in turn, so artist folders are
// shared as in a collection. Every sheet names its performer and title, so
// extracting with the program's defaults makes artist and album folders; the
// track titles name their album, so no two tracks meet without them either.

#include "benchwav.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QtEndian>

#include <cstdio>

namespace {

constexpr int tracksPerAlbum = 100;
constexpr int performers = 10;
constexpr int sampleRate = 44100;
constexpr int cdFramesPerTrack = 15;  // 0.2 s at 75 CD frames a second
constexpr qint64 framesPerTrack = qint64(cdFramesPerTrack) * sampleRate / 75;

QString cueTime(qint64 cdFrames)
{
    return QString::asprintf("%02lld:%02lld:%02lld", cdFrames / (60 * 75), cdFrames / 75 % 60,
                             cdFrames % 75);
}

QByteArray sheetText(int albumNumber, const QString &performer, const QString &album,
                     const QString &wavName)
{
    QByteArray sheet;
    auto line = [&sheet](const QString &text) { sheet += text.toUtf8() + "\r\n"; };
    line(QStringLiteral("REM COMMENT \"Generated for the batch benchmark\""));
    line(QStringLiteral("PERFORMER \"%1\"").arg(performer));
    line(QStringLiteral("TITLE \"%1\"").arg(album));
    line(QStringLiteral("FILE \"%1\" WAVE").arg(wavName));
    for (int i = 0; i < tracksPerAlbum; ++i) {
        line(QStringLiteral("  TRACK %1 AUDIO").arg(i + 1, 2, 10, QLatin1Char('0')));
        line(QStringLiteral("    TITLE \"Session %1 Take %2\"").arg(albumNumber).arg(i + 1));
        line(QStringLiteral("    PERFORMER \"%1\"").arg(performer));
        line(QStringLiteral("    INDEX 01 %1").arg(cueTime(qint64(i) * cdFramesPerTrack)));
    }
    return sheet;
}

// A quiet sawtooth whose pitch differs per album; the bytes do not matter.
QByteArray audio(int album)
{
    const qint64 frames = framesPerTrack * tracksPerAlbum;
    QByteArray data(frames * 4, Qt::Uninitialized);
    char *out = data.data();
    const int step = 16 + album;
    for (qint64 frame = 0; frame < frames; ++frame) {
        const quint16 left = quint16((frame * step) % 4096 - 2048);
        const quint16 right = quint16((frame * (step + 3)) % 4096 - 2048);
        qToLittleEndian<quint16>(left, out);
        qToLittleEndian<quint16>(right, out + 2);
        out += 4;
    }
    return wavHeader(sampleRate, 16, quint32(data.size())) + data;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()
        || !file.flush()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes the benchmark's batch of albums."));
    parser.addHelpOption();
    QCommandLineOption albums(QStringLiteral("albums"), QStringLiteral("Number of albums."),
                              QStringLiteral("count"), QStringLiteral("5"));
    parser.addOption(albums);
    parser.addPositionalArgument(QStringLiteral("outdir"), QStringLiteral("Folder for the albums."));
    parser.process(app);
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);

    bool ok = false;
    const int count = parser.value(albums).toInt(&ok);
    if (!ok || count < 1 || count > 99) {
        std::fprintf(stderr, "--albums takes a number from 1 to 99\n");
        return 2;
    }
    const QString outDir = parser.positionalArguments().constFirst();
    if (!QDir().mkpath(outDir)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(outDir));
        return 1;
    }

    for (int album = 1; album <= count; ++album) {
        const QString performer = QStringLiteral("Batch Performer %1")
                .arg((album - 1) % performers + 1, 2, 10, QLatin1Char('0'));
        const QString title = QStringLiteral("Collected Takes %1").arg(album, 2, 10, QLatin1Char('0'));
        const QString base = outDir + QLatin1Char('/') + performer + QLatin1String(" - ") + title;
        const QString wavName = performer + QLatin1String(" - ") + title + QLatin1String(".wav");
        if (!writeFile(base + QLatin1String(".wav"), audio(album))
            || !writeFile(base + QLatin1String(".cue"), sheetText(album, performer, title, wavName)))
            return 1;
        std::printf("%s.cue\n", qPrintable(base));
    }
    return 0;
}
