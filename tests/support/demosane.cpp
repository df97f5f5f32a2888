#include "support/demosane.h"

#include "platform/sane/demoscanner.h"

#include <QDir>
#include <QFile>

#include <dlfcn.h>

// The test backend leaks its reader thread's line buffer whenever a scan is cancelled while that
// thread still runs (every failure case does so on purpose). The allocation is the backend's
// own; keep the module mapped so the report can name it, and leave every other leak reported.
// Defined here, so every test program that uses the demo scanner carries it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libsane-test.so\n"; }

namespace vellumo::test {

namespace {

void pinTestBackend() {
    static const bool pinned = [] {
        const QStringList dirs = QDir(QStringLiteral("/usr/lib")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& dir : dirs) {
            const QString path = QStringLiteral("/usr/lib/%1/sane/libsane-test.so.1").arg(dir);
            if (QFile::exists(path) && dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_NODELETE))
                return true;
        }
        return false;
    }();
    (void)pinned;
}

} // namespace

Result<QString> useDemoSane() {
    pinTestBackend();
    return useDemoScanner();
}

} // namespace vellumo::test
