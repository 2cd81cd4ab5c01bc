#pragma once

#include <QString>

// Track file names: the user's format expanded for one track, texts made safe
// as file and folder names, and the sheet name that starts log lines.
namespace naming {

// Trims the format, puts the number, performer, title and album in place of
// "%1" to "%4" in one pass (a "%n" inside a value stays as written), trims
// again and appends ".wav". Any other "%" is taken as it stands.
QString expandTrackName(const QString &format, const QString &number, const QString &performer,
                        const QString &title, const QString &album);

// Replaces or drops the characters that cannot stand in a file name (NUL
// among them), folds white space, and never answers "." or "..".
QString cleanFileName(const QString &text);

// The file name of a path without its last extension, followed by ": ".
QString logPrefix(const QString &path);

} // namespace naming
