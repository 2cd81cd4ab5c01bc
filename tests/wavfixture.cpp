// Writes the WAV files the real-display test works with, from the same
// sample pattern as the in-process tests:
//   wavfixture source FILE FRAMES       a 16-bit stereo 44100 Hz source
//   wavfixture track FILE START COUNT   the track file that frames
//                                       [START, START + COUNT) of it become

#include "testfiles.h"
#include "wavfixtures.h"

#include <QString>

#include <cstdio>
#include <cstring>

namespace {

constexpr int channels = 2;
constexpr int rate = 44100;

bool toFrames(const char *text, qint64 &frames)
{
    bool ok = false;
    frames = QByteArray(text).toLongLong(&ok);
    return ok && frames >= 0;
}

} // namespace

int main(int argc, char *argv[])
{
    using namespace wavfixtures;

    qint64 start = 0;
    qint64 count = 0;
    QByteArray bytes;
    if (argc == 4 && std::strcmp(argv[1], "source") == 0 && toFrames(argv[3], count)) {
        bytes = wavSource(channels, rate, 16, count);
    } else if (argc == 5 && std::strcmp(argv[1], "track") == 0 && toFrames(argv[3], start)
               && toFrames(argv[4], count)) {
        bytes = trackFile(channels, rate, start, count);
    } else {
        std::fprintf(stderr, "usage: wavfixture source FILE FRAMES\n"
                             "       wavfixture track FILE START COUNT\n");
        return 2;
    }
    if (!testfiles::writeFile(QString::fromLocal8Bit(argv[2]), bytes)) {
        std::fprintf(stderr, "wavfixture: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
