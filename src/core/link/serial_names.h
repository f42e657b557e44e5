#pragma once
// USB serial adapters by their stable names: the links udev makes in
// /dev/serial/by-id, one an adapter, named from its vendor, product and
// serial number, so the same name finds it after a replug whatever ttyUSB
// number it comes back as. A port stored by that name opens through the
// link; an adapter that is gone leaves no link.
//
// The vendor, product and serial number shown beside a name are read from
// sysfs, the kernel's own attribute files of the USB device (manufacturer,
// product, serial, idVendor, idProduct): plain file reads with no library,
// the same files udev reads, and a tree a test can fake in a folder. Asking
// udev instead would need libudev for a few strings, or its database under
// /run/udev, whose layout is udev's own business. Windows has no such
// folder: there the list is empty.
#include <string>
#include <vector>

namespace zentavo {

inline constexpr const char* kSerialByIdDir = "/dev/serial/by-id";
inline constexpr const char* kSysClassTty = "/sys/class/tty";

struct SerialAdapter {
    std::string m_StableName;  // the link: /dev/serial/by-id/usb-FTDI_..._A1B2C3-if00-port0
    std::string m_Device;      // what it stands for now: /dev/ttyUSB0
    std::string m_Vendor;      // manufacturer, as the device names itself
    std::string m_Product;
    std::string m_Serial;
    std::string m_VendorId;    // idVendor, four hex digits
    std::string m_ProductId;   // idProduct
};

// The adapters linked in `byIdDir` whose device is there now, by name;
// their descriptors from `sysClassTty` (/sys/class/tty: <tty>/device leads
// into the USB device). A dangling link (the adapter gone) is left out; a
// folder that does not exist gives none.
std::vector<SerialAdapter> ListSerialAdapters(const std::string& byIdDir = kSerialByIdDir,
                                              const std::string& sysClassTty = kSysClassTty);

// True for a path in a by-id folder: a name that outlives a replug.
bool IsStableName(const std::string& path);

// The line that follows the system's words when a stable name is missing
// (Windows-1251): the adapter is unplugged, and is opened again by the
// same name once it is back.
std::string AdapterGoneHint();

}  // namespace zentavo
