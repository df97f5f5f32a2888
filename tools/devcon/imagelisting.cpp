#include "devicelisting.h"

#include <sane/sane.h>

#include <cctype>
#include <optional>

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

// Calls `visit` with every local SANE device while SANE is up.
template <typename Visit>
void visitSaneDevices(Visit visit) {
    const SaneSession session;
    if (!session.ok)
        return;
    const SANE_Device** list = nullptr;
    // Local devices only: network backends would otherwise go looking on the network.
    if (sane_get_devices(&list, SANE_TRUE) != SANE_STATUS_GOOD || !list)
        return;
    for (const SANE_Device** it = list; *it; ++it)
        visit(**it);
}

// Reads the decimal number at `at`, moving past it.
std::optional<int> number(const std::string& source, std::size_t& at) {
    const std::size_t start = at;
    int value = 0;
    while (at < source.size() && at - start < 3 && std::isdigit(static_cast<unsigned char>(source[at])))
        value = value * 10 + (source[at++] - '0');
    return at > start ? std::optional<int>(value) : std::nullopt;
}

// "backend:libusb:BBB:DDD", the form of every SANE backend that reaches its device through libusb.
std::optional<UsbAddress> libusbAddress(const std::string& name) {
    const std::string marker = "libusb:";
    std::size_t at = name.find(marker);
    if (at == std::string::npos)
        return std::nullopt;
    at += marker.size();
    const std::optional<int> bus = number(name, at);
    if (!bus || at >= name.size() || name[at++] != ':')
        return std::nullopt;
    const std::optional<int> device = number(name, at);
    if (!device)
        return std::nullopt;
    return UsbAddress{*bus, *device};
}

} // namespace

std::vector<Device> listImagingDevices() {
    std::vector<Device> devices;
    visitSaneDevices([&](const SANE_Device& d) {
        const std::string vendor = text(d.vendor);
        const std::string model = text(d.model);
        std::string name = vendor.empty() ? model : model.empty() ? vendor : vendor + ' ' + model;
        devices.push_back({"SANE/" + text(d.name), name});
    });
    return devices;
}

std::set<UsbAddress> saneUsbAddresses() {
    std::set<UsbAddress> addresses;
    visitSaneDevices([&](const SANE_Device& d) {
        if (const std::optional<UsbAddress> address = libusbAddress(text(d.name)))
            addresses.insert(*address);
    });
    return addresses;
}

} // namespace devcon
