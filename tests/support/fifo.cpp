/*
 * Creates named pipes, and runs a load on a worker with a three-second limit, freeing a reader
 * stuck on the FIFO by briefly opening its writing end.
 */
#include "support/fifo.h"

#include <QFile>
#include <chrono>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vellumo::test {

bool makeFifo(const QString& path) {
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

bool returnsPromptly(const std::function<void()>& load, const QString& fifo) {
    auto done = std::async(std::launch::async, load);
    if (done.wait_for(std::chrono::seconds(3)) == std::future_status::ready)
        return true;
    // With O_NONBLOCK, this open fails at once when no reader holds the FIFO, so it can never hang
    // here.
    const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0)
        ::close(writer);
    done.wait();
    return false;
}

} // namespace vellumo::test
