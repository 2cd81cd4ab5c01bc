/*
 * Gives the window a stop check that can be polled during long work.
 */
#include "wmain.h"

#include "cuesheet.h"
#include "wavereader.h"

#include <QCoreApplication>

bool WMain::userStopped(const QString &fname)
{
    // Queued events run first, so a pressed stop can set stopRequested.
    QCoreApplication::processEvents();
    if (!stopRequested)
        return false;
    logerror(tr("User termination"));
    selectCue(fname);
    return true;
}

int WMain::unpackCue(const QString &fname, bool checkOnly)
{
    Q_UNUSED(fname);
    Q_UNUSED(checkOnly);
    return 0;
}
