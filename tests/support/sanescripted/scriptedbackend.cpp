// A SANE backend for tests, loaded by SANE's dll backend as "scripted" (dll.conf names it and
// LD_LIBRARY_PATH leads to libsane-scripted.so.1). It plays two things real devices do that the
// test backend cannot:
// - device names of its choice, such as the "libusb:001:004" of a USB scanner
//   (VELLUMO_SCRIPTED_DEVICES, comma-separated; "0" when unset);
// - a scan whose first read hands out one line and whose next read blocks, like a scanner
//   unplugged mid-page (VELLUMO_SCRIPTED_READ): "stall" (the default) blocks until sane_cancel,
//   "hang" also ignores sane_cancel and blocks until the test releases it.
// The test reaches the vellumo_scripted_* functions below through dlsym.
#include <sane/sane.h>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr SANE_Int kWidth = 16;
constexpr SANE_Int kLines = 16;

struct Device {
    std::string name;
    SANE_Device sane{};
    bool open = false;
    bool scanning = false;
    bool cancelled = false;
    int readsThisScan = 0;
};

std::mutex g_mutex;
std::condition_variable g_changed;
std::vector<Device*> g_devices;
std::vector<const SANE_Device*> g_list;
bool g_ignoreCancel = false;
bool g_released = false;
int g_blockedReads = 0;

const SANE_Option_Descriptor kOptionCount = {
    "", "Number of options", "", SANE_TYPE_INT, SANE_UNIT_NONE, sizeof(SANE_Word), SANE_CAP_SOFT_DETECT,
    SANE_CONSTRAINT_NONE, {nullptr}};

std::vector<std::string> deviceNames() {
    const char* text = std::getenv("VELLUMO_SCRIPTED_DEVICES");
    std::string list = text && *text ? text : "0";
    std::vector<std::string> names;
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t end = std::min(list.find(',', start), list.size());
        names.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

Device* device(SANE_Handle handle) { return static_cast<Device*>(handle); }

} // namespace

extern "C" {

__attribute__((visibility("default"))) int vellumo_scripted_blocked_reads() {
    std::lock_guard lock(g_mutex);
    return g_blockedReads;
}

__attribute__((visibility("default"))) int vellumo_scripted_open_handles() {
    std::lock_guard lock(g_mutex);
    int open = 0;
    for (const Device* d : g_devices)
        open += d->open ? 1 : 0;
    return open;
}

// Lets every blocked read return, failing, as the read of an unplugged device finally does.
__attribute__((visibility("default"))) void vellumo_scripted_release() {
    std::lock_guard lock(g_mutex);
    g_released = true;
    g_changed.notify_all();
}

SANE_Status sane_scripted_init(SANE_Int* version, SANE_Auth_Callback) {
    std::lock_guard lock(g_mutex);
    if (version)
        *version = SANE_VERSION_CODE(SANE_CURRENT_MAJOR, 0, 0);
    const char* mode = std::getenv("VELLUMO_SCRIPTED_READ");
    g_ignoreCancel = mode && std::strcmp(mode, "hang") == 0;
    g_released = false;
    for (const std::string& name : deviceNames()) {
        auto* d = new Device;
        d->name = name;
        d->sane = {d->name.c_str(), "Vellumo", "scripted-tester", "virtual device"};
        g_devices.push_back(d);
        g_list.push_back(&d->sane);
    }
    g_list.push_back(nullptr);
    return SANE_STATUS_GOOD;
}

void sane_scripted_exit() {
    std::lock_guard lock(g_mutex);
    for (Device* d : g_devices)
        delete d;
    g_devices.clear();
    g_list.clear();
}

SANE_Status sane_scripted_get_devices(const SANE_Device*** list, SANE_Bool) {
    *list = g_list.data();
    return SANE_STATUS_GOOD;
}

SANE_Status sane_scripted_open(SANE_String_Const name, SANE_Handle* handle) {
    std::lock_guard lock(g_mutex);
    for (Device* d : g_devices) {
        if (name && *name && d->name != name)
            continue;
        if (d->open)
            return SANE_STATUS_DEVICE_BUSY;
        d->open = true;
        *handle = d;
        return SANE_STATUS_GOOD;
    }
    return SANE_STATUS_INVAL;
}

void sane_scripted_close(SANE_Handle handle) {
    std::lock_guard lock(g_mutex);
    device(handle)->open = false;
}

const SANE_Option_Descriptor* sane_scripted_get_option_descriptor(SANE_Handle, SANE_Int option) {
    return option == 0 ? &kOptionCount : nullptr;
}

SANE_Status sane_scripted_control_option(SANE_Handle, SANE_Int option, SANE_Action action, void* value, SANE_Int* info) {
    if (info)
        *info = 0;
    if (option != 0 || action != SANE_ACTION_GET_VALUE)
        return SANE_STATUS_INVAL;
    *static_cast<SANE_Word*>(value) = 1;
    return SANE_STATUS_GOOD;
}

SANE_Status sane_scripted_get_parameters(SANE_Handle, SANE_Parameters* p) {
    *p = {SANE_FRAME_GRAY, SANE_TRUE, kWidth, kWidth, kLines, 8};
    return SANE_STATUS_GOOD;
}

SANE_Status sane_scripted_start(SANE_Handle handle) {
    std::lock_guard lock(g_mutex);
    Device* d = device(handle);
    d->scanning = true;
    d->cancelled = false;
    d->readsThisScan = 0;
    return SANE_STATUS_GOOD;
}

SANE_Status sane_scripted_read(SANE_Handle handle, SANE_Byte* data, SANE_Int maxLength, SANE_Int* length) {
    std::unique_lock lock(g_mutex);
    Device* d = device(handle);
    *length = 0;
    if (!d->scanning)
        return SANE_STATUS_INVAL;
    if (d->readsThisScan++ == 0) {
        *length = std::min(maxLength, kWidth);
        std::memset(data, 0x80, std::size_t(*length));
        return SANE_STATUS_GOOD;
    }
    ++g_blockedReads;
    g_changed.notify_all();
    g_changed.wait(lock, [d] { return g_released || (d->cancelled && !g_ignoreCancel); });
    --g_blockedReads;
    return g_released ? SANE_STATUS_IO_ERROR : SANE_STATUS_CANCELLED;
}

void sane_scripted_cancel(SANE_Handle handle) {
    std::lock_guard lock(g_mutex);
    Device* d = device(handle);
    d->cancelled = d->scanning;
    d->scanning = false;
    g_changed.notify_all();
}

SANE_Status sane_scripted_set_io_mode(SANE_Handle, SANE_Bool nonBlocking) {
    return nonBlocking ? SANE_STATUS_UNSUPPORTED : SANE_STATUS_GOOD;
}

SANE_Status sane_scripted_get_select_fd(SANE_Handle, SANE_Int*) {
    return SANE_STATUS_UNSUPPORTED;
}

} // extern "C"
