#pragma once

#include <QFile>
#include <QtGlobal>

#include <memory>

// Reads the audio of a RIFF WAVE source whose first chunk is "fmt " and whose
// samples have 16 or 24 bits, and hands it out as 16-bit sample frames.
class WaveReader
{
public:
    WaveReader();
    ~WaveReader();
    WaveReader(const WaveReader &) = delete;
    WaveReader &operator=(const WaveReader &) = delete;

    // 1: usable (the file stays open); -1: cannot be opened; -2: not a RIFF
    // WAVE with "fmt " first; -3: samples neither 16 nor 24 bits.
    int open(const QString &path);

    // Delivers up to count frames from frame on into out (count x channels
    // samples, interleaved); returns the number of frames delivered, 0 at or
    // past the end of the audio.
    int read(qint64 frame, int count, qint16 *out);

    qint64 dataOffset = 0;   // byte offset of the "data" chunk's body
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0;
    int bytesPerSample = 0;
    qint64 frameCount = 0;
    qint64 loopStart = 0;
    qint64 loopLength = -1;

private:
    std::unique_ptr<char[]> readBuffer;
    int readBufferSize = 262144;
    QFile file;
};
