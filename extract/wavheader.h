#pragma once

#include <QtGlobal>

#include <array>

// The 44-byte header of a track file: RIFF WAVE, one "fmt " chunk for 16-bit
// PCM, then the "data" chunk. All fields little-endian; the four-byte sizes
// hold at most 4 GiB - 1, and larger sizes are cut to that.
namespace wavheader {

constexpr int headerBytes = 44;
// Track files hold 16-bit samples, whatever the source's.
constexpr int bytesPerSample = 2;
using Header = std::array<char, headerBytes>;

// A 44100 Hz stereo header whose RIFF size (9720) marks a file still being
// written and whose data size is 0.
extern const Header wavHeaderTemplate;

// The template filled for a source's channels and rate, announcing
// plannedDataBytes of samples; the RIFF size stays that of the template
// until finish() sets it.
Header trackHeader(int channels, int sampleRate, quint64 plannedDataBytes);

// Makes the header describe a file holding exactly dataBytes of samples.
void finish(Header &header, quint64 dataBytes);

} // namespace wavheader
