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
    folders.clear();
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
    files.names.insert(folderOf(path).canonical + QLatin1Char('/') + QFileInfo(path).fileName());
    const std::optional<fileidentity::FileId> id = fileidentity::fileIdOf(path);
    if (id && id->numbersKept)
        files.ids.insert(*id);
}

// One look at the file system for both questions: the name is known, and
// the numbers are looked up only where they say something.
RunFiles::Kind RunFiles::kindOf(const QString &path)
{
    const Folder &folder = folderOf(path);
    const QString key = folder.canonical + QLatin1Char('/') + QFileInfo(path).fileName();
    if (written.names.contains(key, folder.foldsCase))
        return Kind::Written;
    if (sources.names.contains(key, folder.foldsCase))
        return Kind::Source;
    const std::optional<fileidentity::FileId> id = fileidentity::fileIdOf(path);
    if (!id || !id->numbersKept)
        return Kind::Other;
    if (written.ids.contains(*id))
        return Kind::Written;
    return sources.ids.contains(*id) ? Kind::Source : Kind::Other;
}

const RunFiles::Folder &RunFiles::folderOf(const QString &path)
{
    const QString folder = QFileInfo(path).path();
    const auto known = folders.constFind(folder);
    if (known != folders.constEnd())
        return *known;
    const QFileInfo info(folder);
    QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty())
        canonical = QDir::cleanPath(info.absoluteFilePath());
    return *folders.insert(folder, Folder{canonical, foldsCase(folder)});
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
