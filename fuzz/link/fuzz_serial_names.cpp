// The adapters' descriptors as the device gives them (any bytes in the
// sysfs attribute files) and any link target: the list never breaks, and
// a descriptor is one short line without control bytes.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "link/serial_names.h"

namespace fs = std::filesystem;
using namespace zentavo;

namespace {

// Builds the directory tree on the first call and returns the same one afterwards, so each input
// only rewrites the files that vary. The process id in the name keeps fuzzers running side by side
// apart.
const fs::path& Root() {
    static const fs::path root = [] {
        fs::path p = fs::temp_directory_path() / ("zentavo-fuzz-names-" + std::to_string(::getpid()));
        fs::create_directories(p / "dev/serial/by-id");
        fs::create_directories(p / "sys/devices/usb1/1-1/1-1:1.0/ttyUSB0");
        fs::create_directories(p / "sys/class/tty/ttyUSB0");
        std::ofstream(p / "dev/ttyUSB0").flush();
        // With an error code, a link that already exists under this name does not throw.
        std::error_code ec;
        fs::create_directory_symlink(p / "sys/devices/usb1/1-1/1-1:1.0/ttyUSB0",
                                     p / "sys/class/tty/ttyUSB0/device", ec);
        return p;
    }();
    return root;
}

// The cast matters where char is signed: a byte such as 0xD0 would be negative there and count as
// a control byte.
bool Clean(const std::string& s) {
    if (s.size() > 256) return false;
    for (char c : s)
        if (static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const fs::path& root = Root();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // Four parts apart by NUL: manufacturer, product, serial, the link's target.
    std::string parts[4];
    std::size_t at = 0;
    for (std::string& part : parts) {
        // When no NUL is left, find gives npos and min turns it into the size, so the last piece
        // runs to the end and later parts stay empty. For example, "a", NUL, "b" gives "a", "b"
        // and two empty parts.
        const std::size_t end = std::min(bytes.find('\0', at), bytes.size());
        if (at < bytes.size()) part = bytes.substr(at, end - at);
        at = end + 1;
    }
    const fs::path usb = root / "sys/devices/usb1/1-1";
    const char* names[] = {"manufacturer", "product", "serial"};
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete before the adapters are listed.
    for (int i = 0; i < 3; ++i) std::ofstream(usb / names[i], std::ios::binary) << parts[i];
    std::ofstream(usb / "idVendor") << "0403\n";
    const fs::path link = root / "dev/serial/by-id/usb-fuzz-if00-port0";
    std::error_code ec;
    // The previous input's link has to go first, as create_symlink fails on a name that exists.
    fs::remove(link, ec);
    fs::create_symlink(parts[3].empty() ? fs::path("../../ttyUSB0") : fs::path(parts[3]), link, ec);

    for (const SerialAdapter& a : ListSerialAdapters((root / "dev/serial/by-id").string(),
                                                     (root / "sys/class/tty").string()))
        if (!Clean(a.m_Vendor) || !Clean(a.m_Product) || !Clean(a.m_Serial)) std::abort();
    return 0;
}
