#include "devicelisting.h"

#include <sane/sane.h>

namespace devcon {

namespace {

// sane_exit on every path once sane_init succeeded.
struct SaneSession {
    bool ok = false;
    SaneSession() { ok = sane_init(nullptr, nullptr) == SANE_STATUS_GOOD; }
    ~SaneSession() {
        if (ok)
            sane_exit();
    }
    SaneSession(const SaneSession&) = delete;
    SaneSession& operator=(const SaneSession&) = delete;
};

std::string text(const char* value) {
    return value ? value : "";
}

} // namespace

std::vector<Device> listImagingDevices() {
    std::vector<Device> devices;
    const SaneSession session;
    if (!session.ok)
        return devices;
    const SANE_Device** list = nullptr;
    // Local devices only: network backends would otherwise go looking on the network.
    if (sane_get_devices(&list, SANE_TRUE) != SANE_STATUS_GOOD || !list)
        return devices;
    for (const SANE_Device** it = list; *it; ++it) {
        const std::string vendor = text((*it)->vendor);
        const std::string model = text((*it)->model);
        std::string name = vendor.empty() ? model : model.empty() ? vendor : vendor + ' ' + model;
        devices.push_back({"SANE/" + text((*it)->name), name});
    }
    return devices;
}

} // namespace devcon
