#pragma once

#include <QString>

// The folder itself when it exists, else the nearest folder above it that
// does: where a folder not made yet will lie, and so the file system whose
// rules its names will follow. Parts holding a NUL are passed over without
// asking the system, which would see another name. Empty when no folder of
// the path exists.
QString nearestExistingFolder(const QString &folder);
