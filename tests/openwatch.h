#pragma once

// Whether anybody opens a file while a watch lives: inotify's IN_OPEN on
// Linux. Where it cannot watch, active is false and the test should skip
// the check.

#include <QFile>
#include <QString>
#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <sys/inotify.h>
#include <unistd.h>
#endif

class OpenWatch
{
public:
    explicit OpenWatch(const QString &path)
    {
#ifdef Q_OS_LINUX
        fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        active = fd >= 0 && inotify_add_watch(fd, QFile::encodeName(path).constData(), IN_OPEN) >= 0;
#else
        Q_UNUSED(path);
#endif
    }
    ~OpenWatch()
    {
#ifdef Q_OS_LINUX
        if (fd >= 0)
            ::close(fd);
#endif
    }
    OpenWatch(const OpenWatch &) = delete;
    OpenWatch &operator=(const OpenWatch &) = delete;

    // True once the file was opened since the watch began.
    bool opened()
    {
#ifdef Q_OS_LINUX
        alignas(inotify_event) char events[4096];
        for (;;) {
            const ssize_t got = ::read(fd, events, sizeof events);
            if (got <= 0)
                return seen;
            for (ssize_t at = 0; at < got;) {
                const auto *event = reinterpret_cast<const inotify_event *>(events + at);
                seen = seen || (event->mask & IN_OPEN);
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
#else
        return seen;
#endif
    }

    bool active = false;

private:
    int fd = -1;
    bool seen = false;
};
