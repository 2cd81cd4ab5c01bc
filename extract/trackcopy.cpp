#include "trackcopy.h"

#include "wavheader.h"

#include <QIODevice>


namespace trackcopy {

namespace {

// One block for the whole program: nothing is allocated per track or step.
// Not safe for two copies at once, which the window never starts.
qint16 transferBuffer[transferBufferBytes / sizeof(qint16)];

} // namespace

int framesPerStep(int channels)
{
    if (channels <= 0)
        return 0;
    return int(qMin<qint64>(maxFramesPerStep, transferBufferBytes / (qint64(channels) * wavheader::bytesPerSample)));
}

CopyResult copyFrames(const FrameSource &source, int channels, qint64 startFrame,
                      qint64 frameCount, QIODevice &out, const std::function<bool()> &afterBlock)
{
    CopyResult result;
    const int stepFrames = framesPerStep(channels);
    const qint64 frameBytes = qint64(channels) * wavheader::bytesPerSample;
    qint64 position = startFrame;
    qint64 remaining = frameCount;
    while (remaining > 0) {
        if (stepFrames <= 0) {
            result.end = CopyEnd::SourceEnded;
            return result;
        }
        // Not cleared between steps: only the frames the source delivered are
        // written, and it delivers only frames it has read.
        const int request = int(qMin<qint64>(remaining, stepFrames));
        const int delivered = qMin(source(position, request, transferBuffer), request);
        if (delivered < 0) {
            result.end = CopyEnd::SourceFailed;
            return result;
        }
        // Positions past the end of the audio: no frame will ever come.
        if (delivered == 0) {
            result.end = CopyEnd::SourceEnded;
            return result;
        }
        const qint64 bytes = delivered * frameBytes;
        if (out.write(reinterpret_cast<const char *>(transferBuffer), bytes) != bytes) {
            result.end = CopyEnd::WriteFailed;
            return result;
        }
        result.framesWritten += delivered;
        if (afterBlock && afterBlock()) {
            result.end = CopyEnd::Stopped;
            return result;
        }
        remaining -= delivered;
        position += delivered;
    }
    return result;
}

} // namespace trackcopy
