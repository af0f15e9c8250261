#pragma once
// The packet the game host builds for every communication tick that carries
// commands. Nothing transmits it; its limits decide how many commands one
// communication tick carries. Every field is written byte by byte in
// little-endian order.
//
//   0  2  packet id 1054
//   2  1  bits 4-7: sender slot - 1, bits 0-3: number of commands
//   3  1  0
//   4  4  tick
//   8  .. commands: a 32-byte record, then the payload bytes
//
// Record: 0 zero(4), 4 type, 8 wparam, 12 lparam, 16 tick, 20 message
// number 0, 21 flags 0(3), 24 zero(4), 28 payload size(2), 30 player 0,
// 31 flag 0.
#include <cstdint>
#include <vector>

class CEvn_Logic;

class CCommandPacket {
public:
    static constexpr uint16_t kPacketId = 1054;
    static constexpr unsigned int kHeaderBytes = 8;
    static constexpr unsigned int kDataBytes = 952;
    static constexpr unsigned int kRecordBytes = 32;
    static constexpr unsigned int kMaxCommands = 15;

    CCommandPacket();

    // Starts a packet: header with the sender's column and the tick, no commands.
    void Begin(uint8_t senderColumn, uint32_t tick);
    // Whether a command with this payload size still ends within the data bytes.
    bool Fits(unsigned int payloadSize) const;
    // Whether a command with this payload size fits even an empty packet.
    static bool FitsAlone(unsigned int payloadSize) { return kRecordBytes + payloadSize <= kDataBytes; }
    // Appends the command's record (with the packet's tick) and payload. A
    // command that can never fit is only accepted as the sole command; the
    // packet then grows beyond the limit to hold it.
    bool Add(const CEvn_Logic& command);

    unsigned int GetCount() const { return m_uiCount; }
    unsigned int GetDataBytes() const { return m_uiUsed; }
    // Header plus the data in use.
    unsigned int GetSize() const { return kHeaderBytes + m_uiUsed; }
    const uint8_t* GetBytes() const { return m_vBytes.data(); }

private:
    std::vector<uint8_t> m_vBytes;
    unsigned int m_uiUsed = 0;
    unsigned int m_uiCount = 0;
};
