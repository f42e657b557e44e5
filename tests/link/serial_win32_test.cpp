// The Windows serial port without a device: the names it opens, the names
// it refuses before CreateFile, and the texts of its failures.
#include <gtest/gtest.h>

#include <string>

#include "base/system_text.h"
#include "link/com_port.h"
#include "params/cp1251.h"
#include "support/recording_host.h"

namespace zentavo {
namespace {

using test::RecordingHost;

TEST(Win32Port, DevicePaths) {
    struct Case {
        int comPort;
        const char* portName;
        const char* path;
    };
    const Case cases[] = {
        {1, "", "\\\\.\\COM1"},
        {10, "", "\\\\.\\COM10"},  // COM10 and above open only in this form
        {3, "COM12", "\\\\.\\COM12"},
        {3, "\\\\.\\CNCA0", "\\\\.\\CNCA0"},
    };
    for (const Case& c : cases) {
        LinkSettings s;
        s.ComPort = c.comPort;
        s.PortName = c.portName;
        EXPECT_EQ(DevicePath(s), c.path) << c.comPort << " " << c.portName;
    }
}

class Win32PortTest : public ::testing::Test {
protected:
    bool Open(const std::string& portName, int comPort = 1) {
        LinkSettings s;
        s.ComPort = comPort;
        s.PortName = portName;
        return m_Port.Open(s);
    }
    RecordingHost m_Host;
    CComPort m_Port{&m_Host};
};

TEST_F(Win32PortTest, AMissingPortEndsWithErrorTwoAndTheSystemsText) {
    EXPECT_FALSE(Open("", 231));
    const std::string head = "CreateFile \\\\.\\COM231 failed with error 2 ";
    ASSERT_EQ(m_Port.Message().rfind(head, 0), 0u) << m_Port.Message();
    EXPECT_EQ(m_Port.Message().substr(head.size()), Utf8ToCp1251(SystemErrorText(2)));
    EXPECT_GT(m_Port.Message().size(), head.size());
    EXPECT_NE(m_Port.Message().back(), '\n');
    EXPECT_EQ(m_Port.LastFailure(), PortFailure::NoSuchDevice);
    ASSERT_EQ(m_Host.Messages().size(), 1u);
    EXPECT_EQ(m_Host.Messages()[0].icon, MsgIcon::Error);
    EXPECT_FALSE(m_Port.IsOpen());
}

// A device that opens but keeps no line state is no serial port.
TEST_F(Win32PortTest, ADeviceWithoutALineStateIsNoSerialPort) {
    EXPECT_FALSE(Open("\\\\.\\NUL"));
    EXPECT_EQ(m_Port.Message().rfind("GetCommState failed with error ", 0), 0u) << m_Port.Message();
    EXPECT_EQ(m_Port.LastFailure(), PortFailure::NotSerial);
    EXPECT_FALSE(m_Port.IsOpen());
}

TEST_F(Win32PortTest, NamesThePortCannotCarryAreRefusedBeforeOpening) {
    const std::string badChars = Utf8ToCp1251("Недопустимое имя порта (знаки вне Windows-1251): ");
    const std::string tooLong = Utf8ToCp1251("Недопустимое имя порта (длиннее 255 знаков)");
    struct Case {
        std::string name;
        std::string message;
    };
    const Case cases[] = {
        // A character outside Windows-1251 arrives as '?' from the conversion.
        {Utf8ToCp1251("COM串口"), badChars + "\\\\.\\COM??"},
        {"COM\x98", badChars + "\\\\.\\COM\x98"},  // no character of Windows-1251
        {"COM\t1", badChars + "\\\\.\\COM\t1"},
        {std::string(252, 'A'), tooLong},  // 256 with the device prefix
    };
    for (const Case& c : cases) {
        m_Host.Clear();
        EXPECT_FALSE(Open(c.name)) << Cp1251ToUtf8(c.message);
        // Not a CreateFile text: nothing was opened.
        EXPECT_EQ(m_Port.Message(), c.message);
        EXPECT_EQ(m_Port.LastFailure(), PortFailure::Other);
        EXPECT_EQ(m_Host.Messages().size(), 1u);
    }
    // 255 characters with the prefix are still a name: CreateFile answers for it.
    EXPECT_FALSE(Open(std::string(251, 'A')));
    EXPECT_EQ(m_Port.Message().rfind("CreateFile ", 0), 0u) << m_Port.Message();
}

TEST_F(Win32PortTest, ACyrillicNameReachesCreateFileWhole) {
    const std::string name = Utf8ToCp1251("\\\\.\\ПОРТ5");
    EXPECT_FALSE(Open(name));
    EXPECT_EQ(m_Port.Message().rfind("CreateFile " + name + " failed with error ", 0), 0u)
        << Cp1251ToUtf8(m_Port.Message());
}

TEST_F(Win32PortTest, ClosedPortOperationsFailWithTheirNames) {
    EXPECT_FALSE(m_Port.SetTimeouts(100, 100));
    EXPECT_EQ(m_Port.Message().rfind("SetCommTimeouts failed with error 6 ", 0), 0u)
        << m_Port.Message();
    uint16_t got = 7;
    uint8_t buf[4];
    EXPECT_FALSE(m_Port.Read(buf, sizeof buf, got));
    EXPECT_EQ(got, 0);
    EXPECT_EQ(m_Port.Message().rfind("ReadFile failed with error 6 ", 0), 0u) << m_Port.Message();
    EXPECT_FALSE(m_Port.Write(buf, sizeof buf));
    EXPECT_EQ(m_Port.Message().rfind("Can't write 4 bytes in com-port with error 6 ", 0), 0u)
        << m_Port.Message();
}

}  // namespace
}  // namespace zentavo
