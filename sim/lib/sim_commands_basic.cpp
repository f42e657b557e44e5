// The simple read and write commands: numbers and whole blocks kept in the
// settings record as they are. Reads answer 16-bit values high byte first;
// writes bring them low byte first; the record holds them low byte first.
#include "params/image_layout.h"
#include "sim_board.h"

namespace zentavo::sim {
namespace {

using namespace layout;

template <std::size_t Off>
void ReadU8(SimBoard& b, const SimRequest&, SimReply& r) {
    r.U8(b.m_Image.m_Data[Off]);
}

template <std::size_t Off>
void WriteU8(SimBoard& b, const SimRequest& q, SimReply&) {
    b.m_Image.m_Data[Off] = q.D(0);
}

template <std::size_t Off, int Count>
void ReadU16(SimBoard& b, const SimRequest&, SimReply& r) {
    for (int i = 0; i < Count; ++i) r.U16Be(b.m_Image.U16(Off + 2 * static_cast<std::size_t>(i)));
}

template <std::size_t Off, int Count>
void WriteU16(SimBoard& b, const SimRequest& q, SimReply&) {
    for (int i = 0; i < Count; ++i) {
        const auto k = 2 * static_cast<std::size_t>(i);
        b.m_Image.SetU16(Off + k, q.D16Le(k));
    }
}

template <std::size_t Off, std::size_t Size>
void ReadBytes(SimBoard& b, const SimRequest&, SimReply& r) {
    r.Bytes(&b.m_Image.m_Data[Off], Size);
}

// Bytes the request lacks become 0.
template <std::size_t Off, std::size_t Size>
void WriteBytes(SimBoard& b, const SimRequest& q, SimReply&) {
    for (std::size_t i = 0; i < Size; ++i) b.m_Image.m_Data[Off + i] = q.D(i);
}

// One command for both directions, told apart by the write flag.
template <std::size_t Off, std::size_t Size>
void Block(SimBoard& b, const SimRequest& q, SimReply& r) {
    if (q.IsWrite()) WriteBytes<Off, Size>(b, q, r);
    else ReadBytes<Off, Size>(b, q, r);
}

constexpr SimCommand kBasic[] = {
    {1, WriteU16<kModemRestart, 1>},      {2, ReadU16<kModemRestart, 1>},
    {3, WriteU8<kGsmInactivity>},         {4, ReadU8<kGsmInactivity>},
    {21, WriteU8<kTcpMode>},              {22, ReadU8<kTcpMode>},
    {25, ReadBytes<kCurrentIp, 4>},
    {27, WriteU16<kTcpServerRestart, 1>}, {28, ReadU16<kTcpServerRestart, 1>},
    {29, WriteU8<kTcpInactivity>},        {30, ReadU8<kTcpInactivity>},
    {33, WriteU16<kServerPort, 1>},       {34, ReadU16<kServerPort, 1>},
    {43, WriteBytes<kWhiteIps, kWhiteIpsSize>}, {44, ReadBytes<kWhiteIps, kWhiteIpsSize>},
    {47, Block<kAlarmSms, kAlarmSmsSize>},
    {53, WriteU8<kAtMode>},               {54, ReadU8<kAtMode>},
    {59, WriteU8<kTimeoutsMode>},         {60, ReadU8<kTimeoutsMode>},
    {61, WriteU16<kStdTimeouts, 2>},      {62, ReadU16<kStdTimeouts, 2>},
    {63, WriteU16<kTcpTimeouts, 2>},      {64, ReadU16<kTcpTimeouts, 2>},
    {66, WriteU8<kProtocol>},             {67, ReadU8<kProtocol>},
    {68, Block<kEthernet, kEthernetSize>},
    {69, Block<kWifi, kWifiSize>},
    {70, Block<kWifiStation, kWifiStationSize>},
    {71, Block<kWifiSoftAp, kWifiSoftApSize>},
    {72, Block<kEthernetNoClient, kEthernetNoClientSize>},
    {82, ReadBytes<kConnState, 2>},       // current and previous state
};

}  // namespace

std::span<const SimCommand> BasicCommands() { return kBasic; }

}  // namespace zentavo::sim
