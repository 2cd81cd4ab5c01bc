#pragma once

#include <QString>

// Where a sheet's tracks go under the destination, from the two folder options
// and the sheet's (already cleaned) album performer and title.
struct FolderLayout
{
    bool hasArtistFolder = false;
    QString artistFolder;
    bool hasAlbumFolder = false;
    QString albumFolder;
    QString album; // what "%4" stands for in track names
};

// A sheet without any names (performer == variousText) always gets an album
// folder, so such sheets do not pour their tracks into one heap. Album folders
// without artist folders carry the performer as "P - A".
FolderLayout folderLayout(bool subArtist, bool subAlbum, const QString &performer,
                          const QString &title, const QString &variousText);
