#pragma once

// What the tests of whole runs on a real window share: a temporary folder
// with src/ for the sheets and their sources and out/ as the destination,
// sheets written into src/, and a window set to a run's options with its
// sheets listed.

#include "testfiles.h"
#include "wmain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

struct RunOptions
{
    bool subArtist = false;
    bool subAlbum = false;
    bool overwrite = false;
    QString format = QStringLiteral("%1");
};

class RunFixture
{
protected:
    // For the test's init(); false when the folders cannot be made.
    bool makeFolders()
    {
        tmp = std::make_unique<QTemporaryDir>();
        src = tmp->filePath(QStringLiteral("src"));
        dest = tmp->filePath(QStringLiteral("out"));
        return tmp->isValid() && QDir().mkpath(src) && QDir().mkpath(dest);
    }

    // Writes a sheet into src/ and answers its path.
    QString sheet(const QString &name, const QStringList &lines) const
    {
        const QString path = src + QLatin1Char('/') + name + QStringLiteral(".cue");
        testfiles::writeFile(path, testfiles::textFile(lines));
        return path;
    }

    void prepare(WMain &window, const RunOptions &options, const QStringList &sheets) const
    {
        window.destPath->setText(dest);
        window.subArtist->setChecked(options.subArtist);
        window.subAlbum->setChecked(options.subAlbum);
        window.cbOverwrite->setChecked(options.overwrite);
        window.trackFormat->setEditText(options.format);
        window.addFileList(sheets);
    }

    std::unique_ptr<QTemporaryDir> tmp;
    QString src;  // sheets and their sources
    QString dest; // the destination folder
};
