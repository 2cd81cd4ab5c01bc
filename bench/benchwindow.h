#pragma once

// What the benchmark programs that drive the window set up before the
// application object exists: the offscreen platform unless another one is
// named, and settings in a folder of their own, so no user's options are read
// or overwritten. Make one first thing in main, and keep it until the end.

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtGlobal>

class BenchWindowSetup
{
public:
    BenchWindowSetup()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        if (!settingsDir.isValid())
            return;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(settingsDir.path()));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
        QCoreApplication::setOrganizationName(QStringLiteral("Kelvane"));
        QCoreApplication::setOrganizationDomain(QStringLiteral("kelvane.com"));
        QCoreApplication::setApplicationName(QStringLiteral("Dravent"));
    }

    // False when the settings folder could not be made.
    bool isValid() const { return settingsDir.isValid(); }

private:
    QTemporaryDir settingsDir;
};
