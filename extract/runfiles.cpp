#include "runfiles.h"

#include "foldercase.h"
#include "usablepath.h"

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

bool RunFiles::isSource(const QString &path)
{
    return contains(sources, path);
}

bool RunFiles::isWritten(const QString &path)
{
    return contains(written, path);
}

void RunFiles::add(Files &files, const QString &path)
{
    files.names.insert(folderOf(path).canonical + QLatin1Char('/') + QFileInfo(path).fileName());
    const std::optional<fileidentity::FileId> id = fileidentity::fileIdOf(path);
    if (id && id->numbersKept)
        files.ids.insert(*id);
}

bool RunFiles::contains(const Files &files, const QString &path)
{
    const Folder &folder = folderOf(path);
    if (files.names.contains(folder.canonical + QLatin1Char('/') + QFileInfo(path).fileName(),
                             folder.foldsCase))
        return true;
    const std::optional<fileidentity::FileId> id = fileidentity::fileIdOf(path);
    return id && id->numbersKept && files.ids.contains(*id);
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
    // Names holding a NUL are never made: the toolkit would refuse them.
    QString existing = folder;
    while (!isUsablePath(existing) || !QFileInfo(existing).isDir()) {
        const QString parent = QFileInfo(existing).path();
        if (parent == existing)
            break;
        existing = parent;
    }
    bool folds;
    const auto probed = folding.constFind(existing);
    if (probed != folding.constEnd())
        folds = *probed;
    else
        folds = folderFoldsCase(existing).value_or(platformFoldsCase);
    folding.insert(existing, folds);
    folding.insert(folder, folds);
    return folds;
}
