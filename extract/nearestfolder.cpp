/*
 * Walks up the path one parent at a time until a usable existing folder is found.
 */
#include "nearestfolder.h"

#include "usablepath.h"

#include <QFileInfo>

QString nearestExistingFolder(const QString &folder)
{
    QString existing = folder;
    while (!isUsablePath(existing) || !QFileInfo(existing).isDir()) {
        const QString parent = QFileInfo(existing).path();
        // A parent equal to its path means the top was reached, for example "/".
        if (parent == existing)
            return QString();
        existing = parent;
    }
    return existing;
}
