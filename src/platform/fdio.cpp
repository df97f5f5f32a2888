/*
 * Loops plain or positioned writes until the whole view is written, and turns a failure into an
 * error number.
 */
#include "platform/fdio.h"

#include <cerrno>
#include <unistd.h>

namespace vellumo {

int writeFully(int fd, QByteArrayView bytes, qint64 offset) {
    for (qsizetype done = 0; done < bytes.size();) {
        const char* from = bytes.data() + done;
        const auto count = size_t(bytes.size() - done);
        // A positioned write goes to offset plus the bytes already done, because pwrite leaves the
        // file position unchanged.
        const ssize_t put = offset < 0 ? ::write(fd, from, count) : ::pwrite(fd, from, count, off_t(offset + done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            return errno;
        if (put == 0)
            return ENOSPC;
        done += put;
    }
    return 0;
}

} // namespace vellumo
