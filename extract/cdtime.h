#pragma once

#include <QtGlobal>

// Positions on a CD: an INDEX time MM:SS:FF counts CD frames of 1/75 second.
namespace cdtime {

constexpr qint64 framesPerSecond = 75;

// (mm x 60 + ss) x 75 + ff for fields of 0 or more. No field is range-checked;
// a result past the 64-bit range saturates at its maximum, which no WAV source
// reaches.
qint64 cdFrames(qint64 mm, qint64 ss, qint64 ff);

// The first sample frame of a CD-frame position: cdFrames x sampleRate / 75,
// truncated, computed without losing bits before the division.
qint64 sampleFrame(qint64 cdFrames, qint64 sampleRate);

} // namespace cdtime
