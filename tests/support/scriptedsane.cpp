/*
 * Points SANE, through environment variables, at a private dll.conf naming the scripted backend
 * and at the folder holding it. Once SANE has loaded that backend, reaches its vellumo_scripted_*
 * counters through dlsym.
 */
#include "support/scriptedsane.h"

#include <QFile>
#include <QTemporaryDir>

#include <dlfcn.h>

namespace vellumo::test {

namespace {

const QByteArray kBackendFolder = VELLUMO_SANE_SCRIPTED_DIR;

// One of the backend's control functions, when SANE has loaded the backend.
template <typename Function>
int callBackend(const char* name, Function call) {
    // RTLD_NOLOAD only finds the library when it is already in the process and never loads it, so
    // before SANE opens the backend every call gives 0; dlclose drops the reference this dlopen
    // added.
    void* module = dlopen(kBackendFolder + "/libsane-scripted.so.1", RTLD_NOW | RTLD_NOLOAD);
    if (!module)
        return 0;
    int result = 0;
    if (void* symbol = dlsym(module, name))
        result = call(symbol);
    dlclose(module);
    return result;
}

QString configFolder() {
    static const QTemporaryDir folder;
    // Written once per process; when the file cannot be written, the folder path given out is
    // empty.
    static const bool written = [] {
        QFile conf(folder.filePath(QStringLiteral("dll.conf")));
        return conf.open(QIODevice::WriteOnly) && conf.write("scripted\n") > 0;
    }();
    return written ? folder.path() : QString();
}

} // namespace

ScriptedSane::ScriptedSane(const QStringList& deviceNames, Read read) {
    const QByteArray libraryPath = qgetenv("LD_LIBRARY_PATH");
    m_env.push_back(std::make_unique<ScopedEnv>("SANE_CONFIG_DIR", QFile::encodeName(configFolder())));
    m_env.push_back(std::make_unique<ScopedEnv>(
        "LD_LIBRARY_PATH", libraryPath.isEmpty() ? kBackendFolder : kBackendFolder + ':' + libraryPath));
    m_env.push_back(std::make_unique<ScopedEnv>("VELLUMO_SCRIPTED_DEVICES", deviceNames.join(',').toUtf8()));
    m_env.push_back(std::make_unique<ScopedEnv>("VELLUMO_SCRIPTED_READ", read == Read::Hang ? "hang" : "stall"));
}

ScriptedSane::~ScriptedSane() = default;

int ScriptedSane::blockedReads() const {
    return callBackend("vellumo_scripted_blocked_reads", [](void* f) { return reinterpret_cast<int (*)()>(f)(); });
}

int ScriptedSane::openHandles() const {
    return callBackend("vellumo_scripted_open_handles", [](void* f) { return reinterpret_cast<int (*)()>(f)(); });
}

void ScriptedSane::release() const {
    callBackend("vellumo_scripted_release", [](void* f) {
        reinterpret_cast<void (*)()>(f)();
        return 0;
    });
}

} // namespace vellumo::test
