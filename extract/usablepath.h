#pragma once

#include <QString>

// False for a path the toolkit would refuse ("Broken filename") or the file
// system would cut short: an empty one, or one holding a NUL character. Test
// a path built from outside text with this before any file call sees it.
bool isUsablePath(const QString &path);
