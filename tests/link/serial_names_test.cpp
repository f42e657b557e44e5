// USB serial adapters by their stable names, over a made-up by-id folder of
// links and a made-up sysfs tree; the missing adapter's words when a stable
// name does not open.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "link/com_port.h"
#include "link/serial_names.h"
#include "params/cp1251.h"
#include "support/recording_host.h"
#include "support/temp_folder.h"

namespace zentavo {
namespace {

namespace fs = std::filesystem;

// A machine in a folder: dev/ with its device nodes and serial/by-id links,
// sys/devices with the USB devices, sys/class/tty pointing into them.
class FakeMachine {
public:
    FakeMachine() {
        fs::create_directories(ById());
        fs::create_directories(ClassTty());
    }
    std::string ById() const { return m_Root.File("dev/serial/by-id"); }
    std::string ClassTty() const { return m_Root.File("sys/class/tty"); }
    std::string Dev(const std::string& tty) const { return m_Root.File("dev/" + tty); }

    // A tty node; its sysfs device `levels` folders below a USB device
    // with these attribute files (an empty value: no such file).
    void Tty(const std::string& tty, const std::string& usb, int levels,
             const std::vector<std::pair<std::string, std::string>>& attributes) {
        test::WriteBytes(Dev(tty), "");
        const fs::path device = m_Root.Path() / "sys/devices/usb1" / usb;
        fs::path below = device;
        for (int i = 0; i < levels; ++i) below /= usb + ":1." + std::to_string(i);
        fs::create_directories(below);
        for (const auto& [name, value] : attributes)
            if (!value.empty()) test::WriteBytes((device / name).string(), value);
        fs::create_directories(fs::path(ClassTty()) / tty);
        fs::create_directory_symlink(below, fs::path(ClassTty()) / tty / "device");
    }
    void Link(const std::string& name, const std::string& target) {
        fs::create_symlink(target, fs::path(ById()) / name);
    }

private:
    test::TempFolder m_Root{"serial-names"};
};

TEST(SerialNames, AdaptersByStableNameWithTheirDescriptors) {
    FakeMachine m;
    m.Tty("ttyUSB3", "1-2", 2,
          {{"manufacturer", "FTDI\n"}, {"product", "FT232R USB UART\n"}, {"serial", "A1B2C3\n"},
           {"idVendor", "0403\n"}, {"idProduct", "6001\n"}});
    // An ACM modem: the device right above the interface, no serial number,
    // a product name with a control byte and blanks at its end.
    m.Tty("ttyACM0", "1-3", 1,
          {{"manufacturer", "Kestrima"}, {"product", "Nerita\tGSM  \n"}, {"idVendor", "1d6b"},
           {"idProduct", "0104"}});
    m.Link("usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0", "../../ttyUSB3");
    m.Link("usb-Kestrima_Nerita-if00", m.Dev("ttyACM0"));
    m.Link("usb-Gone_Adapter_X1-if00-port0", "../../ttyUSB9");  // unplugged: dangling
    test::WriteBytes(m.ById() + "/not-a-link", "");

    const std::vector<SerialAdapter> got = ListSerialAdapters(m.ById(), m.ClassTty());
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].m_StableName, m.ById() + "/usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0");
    EXPECT_EQ(got[0].m_Device, fs::canonical(m.Dev("ttyUSB3")).string());
    EXPECT_EQ(got[0].m_Vendor, "FTDI");
    EXPECT_EQ(got[0].m_Product, "FT232R USB UART");
    EXPECT_EQ(got[0].m_Serial, "A1B2C3");
    EXPECT_EQ(got[0].m_VendorId, "0403");
    EXPECT_EQ(got[0].m_ProductId, "6001");
    EXPECT_EQ(got[1].m_StableName, m.ById() + "/usb-Kestrima_Nerita-if00");
    EXPECT_EQ(got[1].m_Vendor, "Kestrima");
    EXPECT_EQ(got[1].m_Product, "Nerita GSM");
    EXPECT_EQ(got[1].m_Serial, "");
    EXPECT_EQ(got[1].m_ProductId, "0104");
}

TEST(SerialNames, ReplugFollowsTheNameAndNothingBreaksOnOddTrees) {
    FakeMachine m;
    // No sysfs entry at all: listed, without descriptors.
    test::WriteBytes(m.Dev("ttyUSB0"), "");
    m.Link("usb-X_Y_Z-if00-port0", m.Dev("ttyUSB0"));
    auto got = ListSerialAdapters(m.ById(), m.ClassTty());
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].m_Device, fs::canonical(m.Dev("ttyUSB0")).string());
    EXPECT_EQ(got[0].m_Vendor, "");
    // Replugged as ttyUSB1: the same name, the new device.
    fs::remove(m.Dev("ttyUSB0"));
    fs::remove(fs::path(m.ById()) / "usb-X_Y_Z-if00-port0");
    test::WriteBytes(m.Dev("ttyUSB1"), "");
    m.Link("usb-X_Y_Z-if00-port0", m.Dev("ttyUSB1"));
    got = ListSerialAdapters(m.ById(), m.ClassTty());
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].m_StableName, m.ById() + "/usb-X_Y_Z-if00-port0");
    EXPECT_EQ(got[0].m_Device, fs::canonical(m.Dev("ttyUSB1")).string());
    // A folder that is not there, or a file in its place: none.
    EXPECT_TRUE(ListSerialAdapters(m.ById() + "/nothing", m.ClassTty()).empty());
    EXPECT_TRUE(ListSerialAdapters(m.Dev("ttyUSB1"), m.ClassTty()).empty());
}

TEST(SerialNames, AStableNameThatIsGoneSaysTheAdapterIsUnplugged) {
    const struct {
        std::string device;
        bool hint;
    } cases[] = {
        {"/dev/serial/by-id/usb-zentavo-no-such-adapter-if00-port0", true},
        {"/dev/zentavo-no-such-port", false},
    };
    for (const auto& c : cases) {
        test::RecordingHost host;
        CComPort port(&host);
        EXPECT_FALSE(port.Open(c.device, 115200, 8, 0, 0, 1, 1, 500, 500));
        std::string want = "CreateFile " + c.device + " failed with error " +
                           std::to_string(ENOENT) + " " + std::strerror(ENOENT);
        if (c.hint)
            want += "\n" + Utf8ToCp1251("Адаптер отключён: он будет открыт снова по этому имени, "
                                        "когда его подключат");
        EXPECT_EQ(port.Message(), want);
        ASSERT_EQ(host.Messages().size(), 1u);
        EXPECT_EQ(host.Messages()[0].text, want);
    }
    EXPECT_TRUE(IsStableName("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0"));
    EXPECT_FALSE(IsStableName("/dev/ttyUSB0"));
    EXPECT_FALSE(IsStableName("/dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0"));
}

}  // namespace
}  // namespace zentavo
