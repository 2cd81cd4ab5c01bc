#include "runfiles.h"

#include "foldercase.h"
#include "nearestfolder.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Where a folder cannot be asked: what the platform's own file system does.
constexpr bool platformFoldsCase =
#if defined(Q_OS_WIN) || defined(Q_OS_DARWIN)
    true;
#else
    false;
#endif

} // namespace

void RunFiles::Names::insert(const QString &key)
{
    exact.insert(key);
    folded.insert(key.toCaseFolded());
}

bool RunFiles::Names::contains(const QString &key, bool foldsCase) const
{
    return foldsCase ? folded.contains(key.toCaseFolded()) : exact.contains(key);
}

void RunFiles::clear()
{
    planned = Names();
    sources = Files();
    written = Files();
    canonicalFolders.clear();
    folding.clear();
}

bool RunFiles::plan(const QString &path)
{
    if (planned.contains(path, foldsCase(QFileInfo(path).path())))
        return false;
    planned.insert(path);
    return true;
}

void RunFiles::addSource(const QString &path)
{
    add(sources, path);
}

void RunFiles::addWritten(const QString &path)
{
    add(written, path);
}

void RunFiles::add(Files &files, const QString &path)
{
    files.names.insert(nameKey(path));
    const std::optional<fileidentity::FileId> id = fileidentity::fileIdOf(path);
    if (id && id->numbersKept)
        files.ids.insert(*id);
}

// One look at the file system for both questions: the name is known, and
// the numbers are looked up only where they say something. Only the track's
// folder is asked whether it folds case: the run makes no file beside a
// source.
RunFiles::Kind RunFiles::kindOf(const QString &path)
{
    const QString key = nameKey(path);
    const bool folds = foldsCase(QFileInfo(path).path());
    if (written.names.contains(key, folds))
        return Kind::Written;
    if (sources.names.contains(key, folds))
        return Kind::Source;
    const std::optional<fileidentity::FileId> id = fileidentity::fileIdOf(path);
    if (!id || !id->numbersKept)
        return Kind::Other;
    if (written.ids.contains(*id))
        return Kind::Written;
    return sources.ids.contains(*id) ? Kind::Source : Kind::Other;
}

QString RunFiles::nameKey(const QString &path)
{
    const QFileInfo file(path);
    const QString folder = file.path();
    auto known = canonicalFolders.constFind(folder);
    if (known == canonicalFolders.constEnd()) {
        const QFileInfo info(folder);
        QString canonical = info.canonicalFilePath();
        if (canonical.isEmpty())
            canonical = QDir::cleanPath(info.absoluteFilePath());
        known = canonicalFolders.insert(folder, canonical);
    }
    return *known + QLatin1Char('/') + file.fileName();
}

bool RunFiles::foldsCase(const QString &folder)
{
    const auto known = folding.constFind(folder);
    if (known != folding.constEnd())
        return *known;
    // A folder not made yet will lie where its nearest existing one does.
    const QString existing = nearestExistingFolder(folder);
    const bool folds = existing.isEmpty() ? platformFoldsCase
        : existing == folder              ? folderFoldsCase(folder).value_or(platformFoldsCase)
                                          : foldsCase(existing);
    folding.insert(folder, folds);
    return folds;
}
