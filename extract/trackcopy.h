#pragma once

#include <QtGlobal>

#include <functional>

class QIODevice;

// Moves one track's samples from the source to its file in steps through the
// program's one transfer block.
namespace trackcopy {

constexpr qint64 transferBufferBytes = 8388608;
constexpr int maxFramesPerStep = 2097152;

// Whole frames of channels 16-bit samples that one step moves: as many as the
// block holds, at most maxFramesPerStep; 0 for no channels.
int framesPerStep(int channels);

// Delivers up to count frames from frame on into out and answers how many it
// delivered; 0 at or past the end of the audio, below 0 when the source
// cannot give frames it holds.
using FrameSource = std::function<int(qint64 frame, int count, qint16 *out)>;

enum class CopyEnd {
    Complete,    // every frame asked for was written
    SourceEnded, // the source had no more frames
    SourceFailed, // the source could not give frames it holds
    WriteFailed, // a block did not reach the device whole
    Stopped,     // afterBlock asked to stop
};

struct CopyResult
{
    CopyEnd end = CopyEnd::Complete;
    qint64 framesWritten = 0;
};

// Copies frameCount frames from startFrame on to out, one write per step.
// afterBlock runs after each written block (also the last); answering true
// ends the copy there.
CopyResult copyFrames(const FrameSource &source, int channels, qint64 startFrame,
                      qint64 frameCount, QIODevice &out, const std::function<bool()> &afterBlock);

} // namespace trackcopy
