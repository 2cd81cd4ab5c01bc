#pragma once

#include <QFile>
#include <QtGlobal>

#ifdef Q_OS_UNIX

// Opens name (a path in the file system's encoding) with the given open(2)
// flags, never waiting (a pipe put at the name would wait for the other end),
// and hands the descriptor to file in mode, blocking again, only when what it
// opened is a regular file. False otherwise, with nothing left open.
bool openRegularFile(QFile &file, const QByteArray &name, int flags, QIODevice::OpenMode mode);

#endif
