#pragma once

// A small exFAT file system mounted through FUSE (exfat-fuse) on a loop
// device, for as long as the object lives: it folds case, gives each
// spelling of a name an inode number of its own, and numbers a file afresh
// once the kernel forgets it. Needs root, /dev/fuse, losetup, mkfs.exfat
// and mount.exfat-fuse; why() says what was missing.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <unistd.h>

class ExfatMount
{
public:
    ExfatMount()
    {
        if (::geteuid() != 0) {
            reason = QStringLiteral("mounting needs root");
            return;
        }
        if (!QFileInfo::exists(QStringLiteral("/dev/fuse"))) {
            reason = QStringLiteral("no /dev/fuse");
            return;
        }
        const QString image = folder.filePath(QStringLiteral("exfat.img"));
        const QString mountPoint = folder.filePath(QStringLiteral("mnt"));
        QFile file(image);
        if (!folder.isValid() || !QDir().mkpath(mountPoint) || !file.open(QIODevice::WriteOnly)
            || !file.resize(32 * 1024 * 1024)) {
            reason = QStringLiteral("cannot make the image");
            return;
        }
        file.close();
        QString output;
        if (!command(QStringLiteral("mkfs.exfat"), { image }))
            return;
        if (!command(QStringLiteral("losetup"), { QStringLiteral("-f"), QStringLiteral("--show"), image },
                     &output))
            return;
        device = output.trimmed();
        if (!command(QStringLiteral("mount.exfat-fuse"), { device, mountPoint }))
            return;
        root = mountPoint;
    }

    ~ExfatMount()
    {
        if (!root.isEmpty())
            command(QStringLiteral("umount"), { root });
        if (!device.isEmpty())
            command(QStringLiteral("losetup"), { QStringLiteral("-d"), device });
    }

    ExfatMount(const ExfatMount &) = delete;
    ExfatMount &operator=(const ExfatMount &) = delete;

    // The mounted file system's root; empty when it could not be mounted.
    QString path() const { return root; }
    QString why() const { return reason; }

    // Makes the kernel forget the inodes nobody holds: FUSE numbers them
    // afresh on the next look-up.
    static bool forgetInodes()
    {
        ::sync();
        QFile dropCaches(QStringLiteral("/proc/sys/vm/drop_caches"));
        return dropCaches.open(QIODevice::WriteOnly) && dropCaches.write("2\n") == 2;
    }

private:
    bool command(const QString &program, const QStringList &arguments, QString *output = nullptr)
    {
        const QString found = QStandardPaths::findExecutable(program, { QStringLiteral("/usr/sbin"),
                                                                         QStringLiteral("/sbin"),
                                                                         QStringLiteral("/usr/bin"),
                                                                         QStringLiteral("/bin") });
        if (found.isEmpty()) {
            reason = program + QStringLiteral(" is not installed");
            return false;
        }
        QProcess process;
        process.start(found, arguments);
        if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit
            || process.exitCode() != 0) {
            reason = program + QStringLiteral(" failed: ")
                + QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
            return false;
        }
        if (output)
            *output = QString::fromLocal8Bit(process.readAllStandardOutput());
        return true;
    }

    QTemporaryDir folder;
    QString device;
    QString root;
    QString reason;
};
