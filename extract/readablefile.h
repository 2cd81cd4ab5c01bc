#pragma once

#include <QFile>
#include <QString>

// Opens path for reading only when it names a regular file, or a link to one.
// A named pipe, a device or a folder is refused without waiting: opening a
// pipe blocks until a writer comes, and a device like /dev/zero never ends.
// A path with a NUL inside is refused too, as the system would read it cut
// short. mode must be a read-only mode (ReadOnly, possibly Unbuffered).
// On success file is open; on Unix its fileName() is then empty.
bool openReadableFile(QFile &file, const QString &path, QIODevice::OpenMode mode);
