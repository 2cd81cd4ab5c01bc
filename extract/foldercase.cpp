/*
 * Creates a fresh hidden file in the folder, looks for it under its upper-case spelling, then
 * removes it.
 */
#include "foldercase.h"

#include "hiddenname.h"

#include <QFile>
#include <QFileInfo>

std::optional<bool> folderFoldsCase(const QString &folder)
{
    for (int attempt = 0; attempt < hiddenname::attempts; ++attempt) {
        const QString name = hiddenname::in(folder);
        QFile probe(name);
        // NewOnly: never a file or a link that is there already.
        if (!probe.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // A name already taken, even by a dangling link, means trying another name. Any other
            // failure means the folder cannot be asked.
            if (QFileInfo(name).isSymLink() || QFileInfo::exists(name))
                continue;
            return std::nullopt;
        }
        probe.close();
        // The probe's letters all change when upper-cased, so this spelling exists only if the
        // folder folds case.
        const bool folds =
            QFileInfo::exists(folder + QLatin1Char('/') + QFileInfo(name).fileName().toUpper());
        probe.remove();
        return folds;
    }
    return std::nullopt;
}
