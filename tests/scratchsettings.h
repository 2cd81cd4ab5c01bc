#pragma once

// While it lives, every QSettings made with the default constructor keeps its
// values in a fresh folder of its own, as files on every platform: no test
// reads or writes the user's settings (on Windows the native store is the
// user's registry), nor what an earlier test run left behind.

#include <QSettings>
#include <QTemporaryDir>

class ScratchSettings
{
public:
    ScratchSettings()
    {
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
    }

    bool isValid() const { return folder.isValid(); }

private:
    QTemporaryDir folder;
};
