#pragma once

#include "filestamp.h"

#include <QFile>
#include <QtGlobal>

#include <memory>

class QIODevice;

// Reads the audio of a RIFF WAVE source and hands it out as 16-bit sample
// frames (one sample per channel, interleaved in the source's order).
//
// Supported: "RIFF" at offset 0 with "WAVE" followed directly by the "fmt "
// chunk; PCM only: format tag 1, or WAVE_FORMAT_EXTENSIBLE (0xFFFE) whose
// sub-format (the GUID at "fmt " body offset 24, so a chunk of 40 bytes or
// more) is PCM; 16-bit samples (copied) and 24-bit samples (cut to their upper
// 16 bits, no rounding), any channel count and sample rate above 0, whatever
// the byte rate, block align, valid bits and channel mask say. The format
// fields are the 16 bytes after the "fmt " size even when the chunk is
// shorter, so a "fmt " without its sample size field is refused. Sizes are
// unsigned 32-bit, so a source of up to 4 GiB is read whole. The walk steps
// over every chunk after "fmt ", whatever its id, and ends at the first chunk
// whose body would start at or past RIFF size + 4, at a header cut short by
// the end of the source, or after ChunkChain::maxHeaders (10000) chunk
// headers: a source whose "data" chunk lies beyond them is refused. A pad byte after an odd-sized chunk is
// skipped, unless the writer left it out: the reading whose chain of headers
// holds is taken, the padded one when both do (ChunkChain).
// The last "data" chunk met gives the audio; the first loop of a "smpl" chunk
// that follows it and ends inside the audio cuts the audio at the loop's end.
// A "data" chunk that claims more than the source holds (a truncated or a
// streamed file) gives the whole frames that are there. Only a regular file
// is opened by path: a pipe or a device is refused (-1) without waiting.
//
// Refused: no "RIFF" or no "WAVEfmt " at offset 8 (-2), no "data" chunk
// within the walk (-2), any format but PCM: compressed audio such as AC-3
// (0x2000) or WMA (0x160, 0x161) whatever its sample size says, float, or an
// extensible "fmt " too short for its sub-format (-4, checked at the "data"
// chunk), samples other than 16 or 24 bits, a channel count or a sample rate
// of 0 or less (-3, checked at the "data" chunk after -4).
class WaveReader
{
public:
    WaveReader();
    ~WaveReader();
    WaveReader(const WaveReader &) = delete;
    WaveReader &operator=(const WaveReader &) = delete;

    // 1: usable (the file stays open); -1: cannot be opened; -2: not a RIFF
    // WAVE with "fmt " first, or no "data" chunk; -3: samples neither 16 nor
    // 24 bits, or no channels or no sample rate; -4: not PCM (formatTag says
    // what it is). Closes what an earlier open left open.
    int open(const QString &path);
    // The same over a device the caller owns and keeps open, readable and
    // random-access (so tests and fuzzers can feed memory); -1 when it is not.
    // The device must outlive every read; it is never closed here.
    int open(QIODevice *device);

    // Delivers up to count frames from frame on into out (count x channels
    // samples, interleaved); returns the number of frames delivered: all of
    // them up to frameCount, 0 at or past the end of the audio, for a
    // negative frame, or when not open. -1 when the source gives less than
    // it held when it was opened (cut short since, or a read error); out
    // then holds nothing usable. Reads go in steps of readBufferSize bytes.
    int read(qint64 frame, int count, qint16 *out);

    // Whether the file opened by path has been replaced, cut, grown or
    // rewritten since; false for a device.
    bool changedSinceOpen() const;

    FileStamp openedStamp;   // the file opened by path, as it was then
    // The format the "fmt " chunk gives: its tag, or for an extensible one the
    // tag its sub-format GUID carries (0xFFFE when it has none); 1 is PCM.
    // Kept when open refuses the source, so the caller can name it; 0 when
    // the source ends before it.
    int formatTag = 0;
    qint64 dataOffset = 0;   // byte offset of the "data" chunk's body
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0;
    int bytesPerSample = 0;
    qint64 frameCount = 0;
    qint64 loopStart = 0;
    qint64 loopLength = -1;  // 0: no loop; -1: neither "data" nor a loop met

private:
    int attach(QIODevice *device);
    int parse();
    void reset();
    qint64 readAt(qint64 position, char *buffer, qint64 length);

    std::unique_ptr<char[]> readBuffer;  // 24-bit only: 16-bit goes straight to out
    int readBufferSize = 262144;
    QFile file;
    QIODevice *source = nullptr;  // file, or the caller's device
    qint64 sourceSize = 0;
};
