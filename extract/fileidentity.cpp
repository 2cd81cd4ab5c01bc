#include "fileidentity.h"

#include <QFile>

#include <filesystem>
#include <system_error>

namespace fileidentity {

namespace {

// The path in the encoding the file system's own calls expect.
std::filesystem::path nativePath(const QString &path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

} // namespace

bool sameFile(const QString &a, const QString &b)
{
    std::error_code error;
    const bool same = std::filesystem::equivalent(nativePath(a), nativePath(b), error);
    return !error && same;
}

} // namespace fileidentity
