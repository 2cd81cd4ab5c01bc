// Writes the benchmark's CD images: a WAV source, its CUE sheet in the style
// of common CD rippers, and a plain list of track spans in sample frames for
// the reference splitter.
//
//   bench_images [--cd-minutes N] [--hires-minutes N] OUTDIR
//
// OUTDIR/cd16/    16-bit stereo 44100 Hz, 15 tracks (80 minutes by default)
// OUTDIR/hires24/ 24-bit stereo 96000 Hz, 15 tracks (20 minutes by default)
//
// The content is deterministic: two drifting tones per channel plus noise, so
// every byte differs from its neighbours and nothing compresses or dedupes.

#include "benchwav.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// A CUE time's smallest unit; every sample position here is derived as cdFrames * sampleRate / 75,
// which is 588 samples a CD frame at 44100 Hz and 1280 at 96000 Hz.
constexpr qint64 cdFramesPerSecond = 75;
// Subtracted from each later track's start for its INDEX 00; the sample spans end there, so the
// two seconds before a later track's INDEX 01 lie in no span of the list.
constexpr qint64 pregapCdFrames = 2 * cdFramesPerSecond;  // INDEX 00 two seconds before INDEX 01

// All that differs between the two images: the subfolder name, the WAV format, the sheet's REM,
// CATALOG, PERFORMER and TITLE values, and the noise generator's seed, which must not be zero.
struct ImageKind
{
    const char *folder;
    int sampleRate;
    int bitsPerSample;
    const char *performer;
    const char *album;
    const char *genre;
    const char *date;
    const char *discId;
    const char *catalog;
    quint64 seed;
};

const char *const trackTitles[15] = {
    "Low Pressure", "Front Line", "Cirrus", "Dew Point", "Isobars",
    "Squall", "Café at the Harbour", "Fog Bank", "Hail", "Thermals",
    "Beaufort Seven", "Still Air", "Doldrums", "Trade Winds", "Clearing Skies",
};

// Relative track lengths: uneven, as on a real disc.
const int trackWeights[15] = {31, 47, 22, 58, 36, 41, 29, 66, 18, 44, 37, 52, 25, 39, 61};

// A zero state stays zero forever, so both seeds given are nonzero; next() hands out the upper 32
// bits of the new state.
struct Xorshift
{
    quint64 state;
    quint32 next()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return quint32(state >> 32);
    }
};

// One sine period in 4096 steps, peak 2^21 (a quarter of the 24-bit range).
std::vector<qint32> makeSineTable()
{
    std::vector<qint32> table(4096);
    const double pi = 3.14159265358979323846;
    for (int i = 0; i < 4096; ++i)
        table[i] = qint32(std::lround(std::sin(2.0 * pi * i / 4096.0) * (1 << 21)));
    return table;
}

// Writes the header, then the samples in blocks of about 8 MiB. The data size must stay below
// 2^31: 80 minutes of CD audio is 211,680,000 frames or 846,720,000 bytes, and the limit comes
// near 203 minutes at 16-bit 44100 Hz or 62 minutes at 24-bit 96000 Hz.
bool writeAudio(const QString &path, const ImageKind &kind, qint64 frames)
{
    const int bytesPerSample = kind.bitsPerSample / 8;
    const qint64 dataBytes = frames * 2 * bytesPerSample;
    if (dataBytes > 0x7fffffffLL) {
        std::fprintf(stderr, "%s: image too large for a WAV source\n", qPrintable(path));
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    file.write(wavHeader(kind.sampleRate, kind.bitsPerSample, quint32(dataBytes)));

    const std::vector<qint32> sine = makeSineTable();
    Xorshift rng{kind.seed};
    // Two tones per channel; each 32-bit phase wraps at 2^32, which is one full sine period.
    quint32 phase[4] = {0, 0, 0, 0};
    // The steps are zero only until frame 0, a multiple of the sample rate, sets them before the
    // first sample.
    quint32 step[4] = {0, 0, 0, 0};
    // 8 MiB worth of frames: 2,097,152 at 16 bits; 1,398,101 at 24 bits, whose block is then
    // 8,388,606 bytes.
    const qint64 blockFrames = (8 << 20) / (2 * bytesPerSample);
    std::vector<uchar> block(size_t(blockFrames) * 2 * bytesPerSample);

    for (qint64 done = 0; done < frames;) {
        const qint64 count = qMin(blockFrames, frames - done);
        uchar *out = block.data();
        for (qint64 i = 0; i < count; ++i) {
            // New pitches every second, between 55 Hz and about 1.8 kHz.
            if ((done + i) % kind.sampleRate == 0) {
                for (quint32 &s : step) {
                    // 55 to 1814 Hz; the step is that frequency as a fraction of 2^32 per sample,
                    // so 440 Hz at 44100 Hz is about 42.85 million.
                    const double hz = 55.0 + (rng.next() % 1760);
                    s = quint32(hz * 4294967296.0 / kind.sampleRate);
                }
            }
            for (int channel = 0; channel < 2; ++channel) {
                quint32 &a = phase[2 * channel];
                quint32 &b = phase[2 * channel + 1];
                a += step[2 * channel];
                b += step[2 * channel + 1];
                // rng.next() >> 16 is 0 to 65535, so the noise runs from -32768 to 32767.
                const qint32 noise = qint32(rng.next() >> 16) - 0x8000;  // +-2^15
                // The top 12 bits of each phase index the 4096-entry table; the peak, 2^21 + 2^20
                // + 2^15 = 3,178,496, stays below the signed 24-bit limit of 8,388,608.
                const qint32 value = sine[a >> 20] + sine[b >> 20] / 2 + noise;  // within 24 bits
                if (bytesPerSample == 2) {
                    // Dropping the low 8 bits leaves a peak of 12,416, inside a signed 16-bit
                    // sample.
                    const quint16 v = quint16(qint16(value >> 8));
                    *out++ = uchar(v);
                    *out++ = uchar(v >> 8);
                } else {
                    // In two's complement the low three bytes of the 32-bit value are the 24-bit
                    // sample, written little-endian.
                    const quint32 v = quint32(value);
                    *out++ = uchar(v);
                    *out++ = uchar(v >> 8);
                    *out++ = uchar(v >> 16);
                }
            }
        }
        const qint64 bytes = out - block.data();
        // On a short write the partial WAV is closed and deleted, so no truncated source is left
        // behind.
        if (file.write(reinterpret_cast<const char *>(block.data()), bytes) != bytes) {
            std::fprintf(stderr, "write failed on %s (disk full?)\n", qPrintable(path));
            file.close();
            file.remove();
            return false;
        }
        done += count;
    }
    // Reports whether the last buffered bytes reached the file; the QFile destructor closes it.
    return file.flush();
}

// Formats mm:ss:ff; 18415 CD frames is 4 minutes, 5 seconds and 40 frames, "04:05:40".
QString cueTime(qint64 cdFrames)
{
    return QString::asprintf("%02lld:%02lld:%02lld", cdFrames / (60 * cdFramesPerSecond),
                             cdFrames / cdFramesPerSecond % 60, cdFrames % cdFramesPerSecond);
}

// INDEX 01 of every track, in CD frames: uneven lengths over the whole disc;
// from six minutes on, none is shorter than ten seconds.
std::vector<qint64> trackStarts(qint64 totalCdFrames)
{
    int weightSum = 0;
    for (int w : trackWeights)
        weightSum += w;
    std::vector<qint64> starts;
    qint64 position = 0;
    for (int i = 0; i < 15; ++i) {
        starts.push_back(position);
        // Each start is the sum of the floored shares before it, so the rounding remainder falls
        // into the last track. At 80 minutes (360,000 CD frames, weights summing to 606) track 2
        // starts at 360000 * 31 / 606 = 18415; at 6 minutes the shortest share, weight 18, is
        // 27000 * 18 / 606 = 801 CD frames, about 10.7 s.
        position += totalCdFrames * trackWeights[i] / weightSum;
    }
    return starts;
}

bool writeSheetAndList(const QString &folder, const QString &wavName, const ImageKind &kind,
                       qint64 totalCdFrames)
{
    const std::vector<qint64> starts = trackStarts(totalCdFrames);
    const QString base = QString::fromUtf8(kind.performer) + QLatin1String(" - ")
            + QString::fromUtf8(kind.album);

    // The sheet is named after performer and album, like the WAV it points to; the span list has a
    // fixed name in the same folder.
    QFile cue(folder + QLatin1Char('/') + base + QLatin1String(".cue"));
    QFile list(folder + QLatin1String("/tracks.list"));
    if (!cue.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || !list.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write the sheet in %s\n", qPrintable(folder));
        return false;
    }

    QByteArray sheet;
    // Each line is stored as UTF-8 with a CR LF ending, so the accented track title keeps its
    // bytes.
    auto line = [&sheet](const QString &text) { sheet += text.toUtf8() + "\r\n"; };
    line(QStringLiteral("REM GENRE %1").arg(QString::fromUtf8(kind.genre)));
    line(QStringLiteral("REM DATE %1").arg(QString::fromUtf8(kind.date)));
    line(QStringLiteral("REM DISCID %1").arg(QString::fromUtf8(kind.discId)));
    line(QStringLiteral("REM COMMENT \"Generated for the throughput benchmark\""));
    line(QStringLiteral("CATALOG %1").arg(QString::fromUtf8(kind.catalog)));
    line(QStringLiteral("PERFORMER \"%1\"").arg(QString::fromUtf8(kind.performer)));
    line(QStringLiteral("TITLE \"%1\"").arg(QString::fromUtf8(kind.album)));
    line(QStringLiteral("FILE \"%1\" WAVE").arg(wavName));

    QByteArray spans = "# track start-frame end-frame (end -1: to the end of the audio)\n";
    for (int i = 0; i < 15; ++i) {
        const QString number = QString::asprintf("%02d", i + 1);
        line(QStringLiteral("  TRACK %1 AUDIO").arg(number));
        line(QStringLiteral("    TITLE \"%1\"").arg(QString::fromUtf8(trackTitles[i])));
        line(QStringLiteral("    PERFORMER \"%1\"").arg(QString::fromUtf8(kind.performer)));
        line(QStringLiteral("    FLAGS DCP"));
        line(QStringLiteral("    ISRC ZZB7Q24%1").arg(i + 1, 5, 10, QLatin1Char('0')));
        // Track 1 starts at 0 and has no INDEX 00; at 6 minutes track 2 already starts at 1381 CD
        // frames, so subtracting the 150-frame pregap never goes below zero.
        if (i > 0)
            line(QStringLiteral("    INDEX 00 %1").arg(cueTime(starts[i] - pregapCdFrames)));
        line(QStringLiteral("    INDEX 01 %1").arg(cueTime(starts[i])));

        // A track runs to the next track's INDEX 00; the last to the end.
        const qint64 start = starts[i] * kind.sampleRate / cdFramesPerSecond;
        // For the 80-minute CD image, track 1 spans samples 0 to (18415 - 150) * 588 = 10,739,820
        // and track 2 starts at 18415 * 588 = 10,828,020; -1 marks the last span as running to the
        // end.
        const qint64 end = i + 1 < 15
                ? (starts[i + 1] - pregapCdFrames) * kind.sampleRate / cdFramesPerSecond
                : -1;
        spans += QByteArray::number(i + 1) + ' ' + QByteArray::number(start) + ' '
                + QByteArray::number(end) + '\n';
    }
    // True only when both writes were complete; both files are closed as cue and list go out of
    // scope.
    return cue.write(sheet) == sheet.size() && list.write(spans) == spans.size();
}

// Makes OUTDIR's subfolder, then writes the sheet and span list, then the audio; prints the folder
// only when all of them were written.
bool makeImage(const QString &outDir, const ImageKind &kind, int minutes)
{
    const QString folder = outDir + QLatin1Char('/') + QLatin1String(kind.folder);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(folder));
        return false;
    }
    const QString wavName = QString::fromUtf8(kind.performer) + QLatin1String(" - ")
            + QString::fromUtf8(kind.album) + QLatin1String(".wav");
    const qint64 totalCdFrames = qint64(minutes) * 60 * cdFramesPerSecond;
    // The frame count comes from the same CD-frame total as the sheet, so the audio ends where the
    // last track does: 20 minutes at 96000 Hz is 90000 * 1280 = 115,200,000 frames.
    const qint64 totalFrames = totalCdFrames * kind.sampleRate / cdFramesPerSecond;
    if (!writeSheetAndList(folder, wavName, kind, totalCdFrames))
        return false;
    if (!writeAudio(folder + QLatin1Char('/') + wavName, kind, totalFrames))
        return false;
    std::printf("%s\n", qPrintable(folder));
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes the benchmark's CD images."));
    parser.addHelpOption();
    QCommandLineOption cdMinutes(QStringLiteral("cd-minutes"),
                                 QStringLiteral("Length of the 16-bit 44100 Hz image."),
                                 QStringLiteral("minutes"), QStringLiteral("80"));
    QCommandLineOption hiresMinutes(QStringLiteral("hires-minutes"),
                                    QStringLiteral("Length of the 24-bit 96000 Hz image."),
                                    QStringLiteral("minutes"), QStringLiteral("20"));
    parser.addOption(cdMinutes);
    parser.addOption(hiresMinutes);
    parser.addPositionalArgument(QStringLiteral("outdir"), QStringLiteral("Folder for the images."));
    parser.process(app);
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);

    // A value that is not a number converts to 0 and is refused below; six minutes is the length
    // from which trackStarts keeps every track at ten seconds or more.
    const int cd = parser.value(cdMinutes).toInt();
    const int hires = parser.value(hiresMinutes).toInt();
    if (cd < 6 || hires < 6) {
        std::fprintf(stderr, "lengths are whole minutes, 6 or more\n");
        return 2;
    }

    // Different seeds give the two images different noise.
    const ImageKind cd16{"cd16", 44100, 16, "The Quiet Reservoir", "Eighty Minutes of Weather",
                         "Ambient", "2004", "C012C80F", "0724384260927", 0x9e3779b97f4a7c15ULL};
    const ImageKind hires24{"hires24", 96000, 24, "Ensemble Varga", "Studies in High Resolution",
                            "Classical", "2019", "B80F4A0F", "4015023240125", 0xd1b54a32d192ed03ULL};

    const QString outDir = parser.positionalArguments().constFirst();
    if (!makeImage(outDir, cd16, cd) || !makeImage(outDir, hires24, hires))
        return 1;
    return 0;
}
