#pragma once

// Whether anybody opens a file, or makes one in a folder, while a watch
// lives: inotify's IN_OPEN or IN_CREATE on Linux. Where it cannot watch,
// active is false and the test should skip the check.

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
    enum class Event { Open, Create };

    explicit OpenWatch(const QString &path, Event event = Event::Open)
    {
#ifdef Q_OS_LINUX
        mask = event == Event::Open ? IN_OPEN : IN_CREATE;
        fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        active = fd >= 0 && inotify_add_watch(fd, QFile::encodeName(path).constData(), mask) >= 0;
#else
        Q_UNUSED(path);
        Q_UNUSED(event);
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
    bool opened() { return happened(); }
    // True once a file was made in the folder since the watch began.
    bool created() { return happened(); }

    bool active = false;

private:
    bool happened()
    {
#ifdef Q_OS_LINUX
        alignas(inotify_event) char events[4096];
        for (;;) {
            const ssize_t got = ::read(fd, events, sizeof events);
            if (got <= 0)
                return seen;
            for (ssize_t at = 0; at < got;) {
                const auto *event = reinterpret_cast<const inotify_event *>(events + at);
                seen = seen || (event->mask & mask);
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
#else
        return seen;
#endif
    }

    int fd = -1;
    quint32 mask = 0;
    bool seen = false;
};
