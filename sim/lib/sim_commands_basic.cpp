// The simple read and write commands: one or two numbers each, kept in the
// settings record. Reads answer 16-bit values high byte first; writes bring
// them low byte first; the record holds them low byte first.
#include "sim_board.h"

namespace zentavo::sim {
namespace {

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

constexpr SimCommand kBasic[] = {
    {1, WriteU16<0, 1>},    {2, ReadU16<0, 1>},      // modem restart period
    {3, WriteU8<2>},        {4, ReadU8<2>},          // GSM inactivity time-out
    {21, WriteU8<3>},       {22, ReadU8<3>},         // TCP mode
    {27, WriteU16<73, 1>},  {28, ReadU16<73, 1>},    // TCP server restart period
    {29, WriteU8<75>},      {30, ReadU8<75>},        // TCP inactivity time-out
    {33, WriteU16<207, 1>}, {34, ReadU16<207, 1>},   // server TCP port
    {53, WriteU8<230>},     {54, ReadU8<230>},       // AT-command mode
    {59, WriteU8<231>},     {60, ReadU8<231>},       // time-out change mode
    {61, WriteU16<232, 2>}, {62, ReadU16<232, 2>},   // standard read time-outs
    {63, WriteU16<236, 2>}, {64, ReadU16<236, 2>},   // TCP read time-outs
};

}  // namespace

std::span<const SimCommand> BasicCommands() { return kBasic; }

}  // namespace zentavo::sim
