/*
 * Places WMain::writeTracks here; as shown, it returns 0 without using its arguments.
 */
#include "wmain.h"

#include "cuesheet.h"
#include "wavereader.h"

int WMain::writeTracks(const QString &fname, CueSheet &sheet, WaveReader &wav)
{
    Q_UNUSED(fname);
    Q_UNUSED(sheet);
    Q_UNUSED(wav);
    return 0;
}
