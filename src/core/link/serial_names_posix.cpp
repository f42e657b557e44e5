#include "link/serial_names.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "params/cp1251.h"

namespace zentavo {

namespace fs = std::filesystem;

namespace {

// How far above the tty's device the USB device may sit: the port (usb
// serial drivers), the interface, then the device.
constexpr int kLevelsToUsbDevice = 4;
// An attribute file holds one short line; more is not a descriptor.
constexpr std::streamsize kAttributeMax = 256;

std::string Attribute(const fs::path& dir, const char* name) {
    std::ifstream in(dir / name, std::ios::binary);
    std::string text(static_cast<std::size_t>(kAttributeMax), '\0');
    in.read(text.data(), kAttributeMax);
    text.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    // One line; control bytes and trailing blanks are not part of the name.
    text = text.substr(0, text.find('\n'));
    std::replace_if(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }, ' ');
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// Fills the descriptors from the USB device above the tty's device.
void Describe(SerialAdapter& a, const fs::path& sysClassTty) {
    std::error_code ec;
    const std::string tty = fs::path(a.m_Device).filename().string();
    fs::path dir = fs::canonical(sysClassTty / tty / "device", ec);
    for (int i = 0; !ec && i < kLevelsToUsbDevice && dir.has_relative_path(); ++i) {
        if (fs::exists(dir / "idVendor", ec)) {
            a.m_Vendor = Attribute(dir, "manufacturer");
            a.m_Product = Attribute(dir, "product");
            a.m_Serial = Attribute(dir, "serial");
            a.m_VendorId = Attribute(dir, "idVendor");
            a.m_ProductId = Attribute(dir, "idProduct");
            return;
        }
        dir = dir.parent_path();
    }
}

}  // namespace

std::vector<SerialAdapter> ListSerialAdapters(const std::string& byIdDir,
                                              const std::string& sysClassTty) {
    std::vector<SerialAdapter> out;
    std::error_code ec;
    fs::directory_iterator it(byIdDir, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code one;
        if (!it->is_symlink(one)) continue;
        const fs::path device = fs::canonical(it->path(), one);
        if (one) continue;  // dangling: the adapter is not there
        SerialAdapter a;
        a.m_StableName = it->path().string();
        a.m_Device = device.string();
        Describe(a, sysClassTty);
        out.push_back(std::move(a));
    }
    std::sort(out.begin(), out.end(), [](const SerialAdapter& x, const SerialAdapter& y) {
        return x.m_StableName < y.m_StableName;
    });
    return out;
}

bool IsStableName(const std::string& path) {
    return path.find("/serial/by-id/") != std::string::npos;
}

std::string AdapterGoneHint() {
    return TrCp("core", "Адаптер отключён: он будет открыт снова по этому имени, когда его подключат");
}

}  // namespace zentavo
