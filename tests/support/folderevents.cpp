#include "support/folderevents.h"

#include <QFile>

#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>

namespace vellumo::test {

int countFolderEvents(const QString& folder, const QString& name, std::uint32_t mask,
                      const std::function<void()>& action) {
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // Every event is watched: the kernel merges an event into an identical one queued just
    // before it, so repeated opens with nothing between them would count once.
    if (fd < 0 || ::inotify_add_watch(fd, QFile::encodeName(folder).constData(), IN_ALL_EVENTS) < 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    action();
    const QByteArray wanted = QFile::encodeName(name);
    int count = 0;
    alignas(inotify_event) char buffer[65536];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) {
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if ((event->mask & IN_Q_OVERFLOW) != 0)
                count = -1000000; // events were lost: no count can be trusted
            else if ((event->mask & mask) != 0 && event->len > 0 && wanted == event->name)
                ++count;
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    ::close(fd);
    return count;
}

} // namespace vellumo::test
