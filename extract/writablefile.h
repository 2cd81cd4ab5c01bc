#pragma once

#include <QString>

class QFile;

// Opening a track file for writing without ever writing through a symbolic
// link at its name.
namespace writablefile {

// Opens path write-only and unbuffered into file, creating the file or
// truncating an existing regular one. Anything else at path (a folder, a
// pipe, a device) is refused without being opened for writing. A symbolic link at path (leading
// somewhere or nowhere) is removed first and a new regular file takes its
// place; the file it pointed to is not touched. Links among the folders of
// the path are followed as usual. False when the file cannot be opened, also
// when a link appears at the name again before the open.
//
// file must not be open. On POSIX it is opened from a descriptor and has no
// file name, so removing the file later must go by path.
bool open(QFile &file, const QString &path);

} // namespace writablefile
