#include "wavereader.h"

WaveReader::WaveReader() = default;
WaveReader::~WaveReader() = default;

int WaveReader::open(const QString &path)
{
    file.setFileName(path);
    return -1;
}

int WaveReader::read(qint64 frame, int count, qint16 *out)
{
    Q_UNUSED(frame);
    Q_UNUSED(count);
    Q_UNUSED(out);
    return 0;
}
