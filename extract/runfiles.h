#pragma once

#include "fileidentity.h"

#include <QHash>
#include <QSet>
#include <QString>

// The files of one extraction run, told apart as the file system tells them:
// the track paths it plans, the WAV sources it reads and the track files it
// has written. Every question costs the same however many files the run has.
//
// Two existing paths are one file when the system gives them one device and
// inode number (hard links, symbolic links, a folder reached two ways), or
// when they name one entry of one folder: the same name in the same folder
// once links are resolved, or names alike but for case where the folder
// folds case. The names matter where the numbers say nothing (see FileId):
// on exFAT through FUSE, "Song.wav" and "song.wav" are one file with two
// numbers. Whether a folder folds case is asked of the folder itself, once a
// run; where it cannot be asked, the platform's usual file system decides.
class RunFiles
{
public:
    void clear();

    // A track path planned before anything is written; false when an earlier
    // plan of the run names the same file. Its folders may not exist yet, so
    // it is compared as text, case-folded where the deepest folder of it
    // that exists folds case.
    bool plan(const QString &path);

    void addSource(const QString &path);
    void addWritten(const QString &path);
    enum class Kind { Other, Source, Written };
    // What an existing path is to the run: one of its sources, a track file
    // it wrote, or another file.
    Kind kindOf(const QString &path);

private:
    // Keys spelt as given, and case-folded for folders that fold case.
    struct Names
    {
        QSet<QString> exact;
        QSet<QString> folded;

        void insert(const QString &key);
        bool contains(const QString &key, bool foldsCase) const;
    };
    struct Files
    {
        Names names;
        QSet<fileidentity::FileId> ids;  // only numbers the file system keeps
    };
    void add(Files &files, const QString &path);
    // The path with its folder's links resolved, as the run knows it.
    QString nameKey(const QString &path);
    bool foldsCase(const QString &folder);

    Names planned;
    Files sources;
    Files written;
    QHash<QString, QString> canonicalFolders;  // by the folder's path as given
    QHash<QString, bool> folding;              // by the folder's path as given
};
