#pragma once

// Permission bits do not stop root. While an AsNobody lives, the process
// reads and writes with the rights of "nobody" instead, and gets its own back
// when it ends. As any other user it changes nothing: active is true at once.
// Where it cannot act (no such user, or not on Unix) active stays false and
// the test should skip.
//
// On Linux the real user changes as well, since access(2), which answers
// QFileInfo::isReadable and the like, asks about the real user; the saved
// user stays root, so that root can be taken back.

#include <QFile>
#include <QString>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

class AsNobody
{
public:
    AsNobody()
    {
#ifdef Q_OS_UNIX
        if (geteuid() != 0) {
            active = true;
            return;
        }
        const passwd *nobody = getpwnam("nobody");
        if (!nobody)
            return;
#ifdef Q_OS_LINUX
        if (setresgid(nobody->pw_gid, nobody->pw_gid, 0) != 0)
            return;
        if (setresuid(nobody->pw_uid, nobody->pw_uid, 0) != 0) {
            setresgid(0, 0, 0);
            return;
        }
#else
        if (setegid(nobody->pw_gid) != 0)
            return;
        if (seteuid(nobody->pw_uid) != 0) {
            setegid(0);
            return;
        }
#endif
        active = dropped = true;
#endif
    }

    ~AsNobody()
    {
#ifdef Q_OS_LINUX
        if (dropped && (setresuid(0, 0, 0) != 0 || setresgid(0, 0, 0) != 0))
            qFatal("cannot take the root rights back");
#elif defined(Q_OS_UNIX)
        if (dropped && (seteuid(0) != 0 || setegid(0) != 0))
            qFatal("cannot take the root rights back");
#endif
    }

    AsNobody(const AsNobody &) = delete;
    AsNobody &operator=(const AsNobody &) = delete;

    bool active = false;

private:
    bool dropped = false;
};

// Whether a new file can be made in folder by the current user: a test that
// locks a folder skips where the file system ignores the bits.
inline bool folderTakesNewFiles(const QString &folder)
{
    QFile probe(folder + QStringLiteral("/probe"));
    if (!probe.open(QIODevice::WriteOnly))
        return false;
    probe.close();
    probe.remove();
    return true;
}
