/*
 * Turns track i's CD start and end into sample frames; frameCount is their difference, so an end
 * before the start gives 0 or less.
 */
#include "trackspan.h"

#include "cdtime.h"

TrackSpan trackSpan(const CueSheet &sheet, int i, int sampleRate, qint64 audioFrames)
{
    const bool last = i == sheet.trackStarts.size() - 1;
    TrackSpan span;
    span.startFrame = cdtime::sampleFrame(sheet.trackStarts[i], sampleRate);
    const qint64 endFrame = (last && sheet.trackEnds[i] == -1)
        ? audioFrames
        : cdtime::sampleFrame(sheet.trackEnds[i], sampleRate);
    span.frameCount = endFrame - span.startFrame;
    return span;
}
