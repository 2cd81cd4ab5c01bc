#pragma once

#include "cuesheet.h"

#include <QtGlobal>

// The sample frames of a sheet's track in its WAV source.
struct TrackSpan
{
    qint64 startFrame = 0;
    qint64 frameCount = 0; // 0 or less: the track holds no audio
};

// Track i runs from its INDEX 01 to where the next track's index ends it, the
// last one to the end of the audio (audioFrames). CD frames become sample
// frames at sampleRate, truncated.
TrackSpan trackSpan(const CueSheet &sheet, int i, int sampleRate, qint64 audioFrames);
