#include "devicelisting.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

namespace devcon {

namespace fs = std::filesystem;

namespace {

std::string attribute(const fs::path& folder, const char* name) {
    std::ifstream in(folder / name);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
        line.pop_back();
    return line;
}

std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

bool hasDriver(const fs::path& entry) {
    std::error_code ec;
    return fs::exists(entry / "driver", ec);
}

bool drivenBy(const fs::path& folder, const std::set<UsbAddress>& drivenBySane) {
    const std::string bus = attribute(folder, "busnum");
    const std::string device = attribute(folder, "devnum");
    char* end = nullptr;
    const long busNumber = std::strtol(bus.c_str(), &end, 10);
    if (bus.empty() || *end)
        return false;
    const long deviceNumber = std::strtol(device.c_str(), &end, 10);
    if (device.empty() || *end)
        return false;
    return drivenBySane.count({int(busNumber), int(deviceNumber)}) > 0;
}

} // namespace

std::vector<Device> listUnclaimedUsb(const std::string& devicesRoot, const std::set<UsbAddress>& drivenBySane) {
    // Entries are devices ("1-1.2") and their interfaces ("1-1.2:1.0"). A device counts once
    // when it or any of its interfaces has no driver; on a working system every hub and most
    // functions are claimed, so what is left is waiting for a driver, unless a SANE backend
    // drives it from user space, which claims nothing in the kernel.
    std::set<std::string> unclaimed;
    std::error_code ec;
    for (fs::directory_iterator it(devicesRoot, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (!hasDriver(it->path()))
            unclaimed.insert(entry.substr(0, entry.find(':')));
    }
    std::vector<Device> devices;
    for (const std::string& port : unclaimed) {
        const fs::path folder = fs::path(devicesRoot) / port;
        if (drivenBy(folder, drivenBySane))
            continue;
        const std::string vendorId = upper(attribute(folder, "idVendor"));
        const std::string productId = upper(attribute(folder, "idProduct"));
        if (vendorId.empty() || productId.empty())
            continue;
        const std::string hardware = "VID_" + vendorId + "&PID_" + productId;
        std::string name = attribute(folder, "product");
        if (name.empty())
            name = attribute(folder, "manufacturer");
        if (name.empty())
            name = "USB device " + hardware;
        devices.push_back({"USB/" + hardware + "/" + port, name});
    }
    return devices;
}

} // namespace devcon
