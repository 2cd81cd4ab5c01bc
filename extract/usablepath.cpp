/*
 * False for an empty path or one holding a NUL character.
 */
#include "usablepath.h"

bool isUsablePath(const QString &path)
{
    return !path.isEmpty() && !path.contains(QChar(0));
}
