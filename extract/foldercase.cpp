#include "foldercase.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace {

// Tries at a free probe name before giving up.
constexpr int nameAttempts = 100;

// ".dravent-", six lower-case letters and ".tmp": hidden, never a track's
// name, and different in every letter once upper-cased.
QString probeName()
{
    QString name = QStringLiteral(".dravent-");
    for (int i = 0; i < 6; ++i)
        name += QLatin1Char(char('a' + QRandomGenerator::global()->bounded(26)));
    return name + QLatin1String(".tmp");
}

} // namespace

std::optional<bool> folderFoldsCase(const QString &folder)
{
    for (int attempt = 0; attempt < nameAttempts; ++attempt) {
        const QString name = probeName();
        QFile probe(folder + QLatin1Char('/') + name);
        // NewOnly: never a file or a link that is there already.
        if (!probe.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (QFileInfo(probe.fileName()).isSymLink() || QFileInfo::exists(probe.fileName()))
                continue;
            return std::nullopt;
        }
        probe.close();
        const bool folds = QFileInfo::exists(folder + QLatin1Char('/') + name.toUpper());
        probe.remove();
        return folds;
    }
    return std::nullopt;
}
