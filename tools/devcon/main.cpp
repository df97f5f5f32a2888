// devcon: lists the devices the system knows, in the form device detection reads.
//   devcon findall =printer | =image | =unknown
#include "devicelisting.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int usage() {
    std::fputs("usage: devcon findall =printer|=image|=unknown\n", stderr);
    return 1;
}

const char* usbDevicesRoot() {
    // Tests point this at a fixture tree; the real tree otherwise.
    const char* root = std::getenv("VELLUMO_USB_DEVICES");
    return root && *root ? root : "/sys/bus/usb/devices";
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 || std::strcmp(argv[1], "findall") != 0)
        return usage();
    const char* kind = argv[2];
    std::vector<devcon::Device> devices;
    if (std::strcmp(kind, "=printer") == 0)
        devices = devcon::listPrinters();
    else if (std::strcmp(kind, "=image") == 0)
        devices = devcon::listImagingDevices();
    else if (std::strcmp(kind, "=unknown") == 0)
        devices = devcon::listUnclaimedUsb(usbDevicesRoot(), devcon::saneUsbAddresses());
    else
        return usage();
    const std::string text = devcon::formatListing(devices);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
