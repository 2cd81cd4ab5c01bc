#pragma once

#include <QString>

// How long a file or folder name may be where it is to be made, and how long
// a name is in the units that limit counts: bytes of the file system's
// encoding (what QFile::encodeName gives) on Unix, UTF-16 units on Windows.
namespace namelimit {

// The longest name the file system takes inside folder. Folders a run has
// yet to make are not there: their names go to the file system of the
// deepest folder of the path that is. -1 where it sets no limit or cannot
// tell.
int longestName(const QString &folder);

// The length of name in the units longestName counts.
int nameLength(const QString &name);

} // namespace namelimit
