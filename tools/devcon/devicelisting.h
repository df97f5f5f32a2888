#pragma once

#include <compare>
#include <set>
#include <string>
#include <vector>

namespace devcon {

/// One listed device: an instance id (never holding ':') and a display name.
struct Device {
    std::string id;
    std::string name;
};

/// Where a device sits on the USB: bus and device number, as sysfs and libusb count them.
struct UsbAddress {
    int bus = 0;
    int device = 0;
    auto operator<=>(const UsbAddress&) const = default;
};

/// Printer queues known to the configured CUPS server.
std::vector<Device> listPrinters();
/// Local SANE devices, under whatever SANE_CONFIG_DIR the caller set.
std::vector<Device> listImagingDevices();
/// The USB devices that local SANE devices drive through libusb, from device names such as
/// "epson2:libusb:001:004".
std::set<UsbAddress> saneUsbAddresses();
/// USB devices with a device or interface that no kernel driver claims, read from
/// `devicesRoot` (normally /sys/bus/usb/devices). Those at `drivenBySane` have their driver in
/// user space and are left out.
std::vector<Device> listUnclaimedUsb(const std::string& devicesRoot, const std::set<UsbAddress>& drivenBySane);

/// "<id> : <name>" lines with CR LF ends and the closing summary, in GB18030.
std::string formatListing(const std::vector<Device>& devices);

} // namespace devcon
