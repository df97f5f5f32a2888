#pragma once

#include <string>
#include <vector>

namespace devcon {

/// One listed device: an instance id (never holding ':') and a display name.
struct Device {
    std::string id;
    std::string name;
};

/// Printer queues known to the configured CUPS server.
std::vector<Device> listPrinters();
/// Local SANE devices, under whatever SANE_CONFIG_DIR the caller set.
std::vector<Device> listImagingDevices();
/// USB devices with a device or interface that no kernel driver claims, read from
/// `devicesRoot` (normally /sys/bus/usb/devices).
std::vector<Device> listUnclaimedUsb(const std::string& devicesRoot);

/// "<id> : <name>" lines with CR LF ends and the closing summary, in GB18030.
std::string formatListing(const std::vector<Device>& devices);

} // namespace devcon
