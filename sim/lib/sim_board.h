#pragma once
// The simulated Nerita board: its settings store and the table of the
// commands it answers. Each sim_commands_*.cpp holds one constexpr table;
// sim_commands.cpp joins them.
#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "link/board_frame.h"
#include "params/settings_image.h"

namespace zentavo::sim {

struct SimBoard {
    uint32_t m_Address = 1000000001;
    SettingsImage m_Image;         // the board's settings record, same layout as the program's
    uint8_t m_Rssi = 0;
    uint8_t m_Ber = 0;
    std::string m_ModemId;
    uint32_t m_Serial = 1234;      // hardware test, EEPROM array 4
    std::string m_SlotText = "GSMM";  // how the controller's slot table names the board ("ETH " for Ethernet)
    // State of later commands that has no home in the record (buffers,
    // modem answers): byte strings by name.
    std::map<std::string, std::vector<uint8_t>> m_Store;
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
