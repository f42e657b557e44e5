#pragma once
// The simulated Nerita board: its settings record, its other state as typed
// fields, and the table of the commands it answers. Each sim_commands_*.cpp holds one constexpr table;
// sim_commands.cpp joins them.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "link/board_frame.h"
#include "params/settings_image.h"

namespace zentavo::sim {

// The three kinds of expansion board, and a demonstration board that has
// every command (the one to try profile 0 with). A command a kind does not
// have is answered with board error 1.
enum class BoardKind : uint8_t { Gsm = 0, Ethernet = 1, WiFi = 2, Universal = 3 };

// Faults tests and the command-line tool ask of one board.
struct BoardFaults {
    struct ErrorOn {
        uint8_t m_Code;   // this command...
        uint8_t m_Error;  // ...is answered with this board error
    };
    std::optional<ErrorOn> m_ErrorOn;
    bool m_WrongIndex = false;  // 89 and 73 answer another connection's index
};

// The board's GSM modem behind commands 55, 56, 81 and 83.
struct SimModemState {
    std::vector<uint8_t> m_LastAnswer;                 // 56
    std::optional<std::vector<uint8_t>> m_MainLoop;    // 83; unset: a fresh board's exchanges
    std::vector<uint8_t> m_Integral;                   // 81: records of direction, length (low byte first), bytes
};

struct SimBoard {
    uint32_t m_Address = 1000000001;
    SettingsImage m_Image;         // the board's settings record, same layout as the program's
    uint8_t m_Rssi = 0;
    uint8_t m_Ber = 0;
    std::string m_ModemId;
    uint32_t m_Serial = 1234;      // hardware test, EEPROM array 4
    std::string m_SlotText = "GSMM";  // how the controller's slot table names the board ("ETH " for Ethernet)
    BoardKind m_Kind = BoardKind::Universal;
    BoardFaults m_Faults;
    SimModemState m_Modem;
};

// The board's plain request frame (inside the system block's wrapping).
struct SimRequest {
    const uint8_t* m_Frame = nullptr;
    std::size_t m_Length = 0;  // whole frame, CRC included

    uint8_t Flags() const { return m_Frame[frame::kFlags]; }
    uint8_t Command() const { return m_Frame[frame::kCommand]; }
    bool IsWrite() const { return frame::IsWrite(m_Frame); }
    // Bytes between the header and the CRC.
    std::size_t DataSize() const {
        constexpr std::size_t kFrame = frame::kData + frame::kCrcSize;
        return m_Length >= kFrame ? m_Length - kFrame : 0;
    }
    const uint8_t* Data() const { return m_Frame + frame::kData; }
    // Data byte i; 0 past the end.
    uint8_t D(std::size_t i) const { return i < DataSize() ? Data()[i] : 0; }
    uint16_t D16Le(std::size_t i) const { return static_cast<uint16_t>(D(i) | (D(i + 1) << 8)); }
    // Data bytes from..from+size into `dst`; bytes the frame lacks become 0.
    void CopyTo(uint8_t* dst, std::size_t from, std::size_t size) const {
        for (std::size_t i = 0; i < size; ++i) dst[i] = D(from + i);
    }
};

struct SimReply {
    uint8_t m_Error = 0;            // board error code (flags byte)
    std::vector<uint8_t> m_Data;    // the reply's data
    bool m_NoAnswer = false;        // the board stays silent

    void U8(uint8_t v) { m_Data.push_back(v); }
    void U16Be(uint16_t v) {
        m_Data.push_back(static_cast<uint8_t>(v >> 8));
        m_Data.push_back(static_cast<uint8_t>(v & 0xFF));
    }
    void Bytes(const uint8_t* p, std::size_t n) { m_Data.insert(m_Data.end(), p, p + n); }
};

using SimHandler = void (*)(SimBoard& board, const SimRequest& req, SimReply& reply);

struct SimCommand {
    uint8_t m_Code;
    SimHandler m_Handler;
};

// The tables, one per source file.
std::span<const SimCommand> BasicCommands();
std::span<const SimCommand> SettingsCommands();  // sim_commands_settings.cpp; filters by board kind
std::span<const SimCommand> ModemCommands();     // sim_commands_modem.cpp: 55, 56, 81, 83

// The handler of a command code, or nullptr (the board then answers error 1).
const SimCommand* FindSimCommand(uint8_t code);

}  // namespace zentavo::sim
