#pragma once

#include <QString>

#include <optional>

// Whether a folder takes names that differ only in case for one name, as
// NTFS, APFS, FAT and exFAT do, and ext4 folders made case-insensitive. The
// folder itself is asked, as version-control tools ask where they make a
// repository: a hidden file is made there, looked for under its upper-case
// spelling, and removed. Nothing when no file can be made there (a folder
// that does not exist, or that takes no new files).
std::optional<bool> folderFoldsCase(const QString &folder);
