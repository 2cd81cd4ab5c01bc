#pragma once

#include <QString>

// Whether two paths name one file, as the file system sees it.
namespace fileidentity {

// True when both paths lead to one and the same file (device and inode, or
// the Windows file id), whatever the names: hard links and symbolic links are
// caught, a path that only looks different is not mistaken. False when either
// does not exist or cannot be examined. A path holding a NUL must be refused
// before (isUsablePath): the file system would see it cut short.
bool sameFile(const QString &a, const QString &b);

} // namespace fileidentity
