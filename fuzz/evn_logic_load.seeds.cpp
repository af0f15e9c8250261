// Seeds of evn_logic_load: the stored forms CEvn_Logic::Save writes, each
// behind the payload size its reader sets, plus truncated and padded forms.
#include <cstdint>
#include <vector>

#include "baselib/Evn_Logic.h"
#include "baselib/IJ6Chunk.h"
#include "support/SeedWriter.h"

namespace {

// Collects saved bytes; the seeds only save.
class CByteSink : public IJ6Chunk {
public:
    // Only the saving half does work. Loads return 0 or leave the destination untouched and Seek
    // is ignored, so the buffer only grows at its end.
    void Load(void*, unsigned int) override {}
    unsigned int LoadUnsigned32() override { return 0; }
    unsigned int LoadUnsigned32(unsigned int, unsigned int) override { return 0; }
    void LoadSignature(unsigned int) override {}
    void Save(const void* src, unsigned int n) override
    {
        const auto* p = static_cast<const uint8_t*>(src);
        bytes.insert(bytes.end(), p, p + n);
    }
    void SaveWord(unsigned int v) override
    {
        // Low byte first whatever the host's order: 0x11223344 is stored as 44 33 22 11.
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void SaveSignature(unsigned int v) override { SaveUnsigned32(v); }
    // Counts everything in the buffer, including the two size bytes Seed puts there before saving.
    int Tell() override { return static_cast<int>(bytes.size()); }
    void Seek(int) override {}
    unsigned int BytesLeft() const override { return 0; }

    std::vector<uint8_t> bytes;
};

// Builds one input in the target's layout: two size bytes, then what the record saves. The payload
// is a local buffer, so the record must be saved before this returns.
std::vector<uint8_t> Seed(uint32_t type, uint32_t wparam, uint32_t lparam, uint8_t player, uint32_t tick,
                          uint16_t payloadSize)
{
    std::vector<uint8_t> payload(payloadSize);
    // Neighbouring bytes differ, so a shifted copy shows up in the target's memcmp; values wrap at
    // 256, as i = 37 gives 260, stored as 4.
    for (uint16_t i = 0; i < payloadSize; ++i)
        payload[i] = static_cast<uint8_t>(i * 7 + 1);
    CEvn_Logic record(type, wparam, lparam, player, payloadSize ? payload.data() : nullptr, payloadSize);
    record.m_uiTick = tick;
    CByteSink sink;
    // Low byte first, as the target reads it: 920 becomes 0x98, 0x03.
    sink.bytes = {static_cast<uint8_t>(payloadSize), static_cast<uint8_t>(payloadSize >> 8)};
    record.Save(sink);
    return sink.bytes;
}

} // namespace

int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    w.Add("plain", Seed(5001, 1, 2, 1, 40, 0));
    w.Add("payload6", Seed(5014, 3, 4, 2, 1000, 6));
    w.Add("payload920", Seed(5041, 0xFFFFFFFF, 0, 8, 0x7FFFFFFF, 920));
    std::vector<uint8_t> cut = Seed(5021, 5, 6, 3, 12, 40);
    // The prefix still asks for 40 payload bytes, but only 27 remain.
    cut.resize(cut.size() - 13);
    w.Add("cut_payload", cut);
    std::vector<uint8_t> cutRecord = Seed(5001, 1, 2, 1, 40, 0);
    // Leaves the two size bytes and 8 of the record's 17.
    cutRecord.resize(10);
    w.Add("cut_record", cutRecord);
    std::vector<uint8_t> padded = Seed(5002, 9, 9, 4, 8, 0);
    // The target expects the reader to stop before these surplus bytes, at position 17.
    padded.insert(padded.end(), 50, 0xCC);
    w.Add("padded", padded);
    std::vector<uint8_t> huge = Seed(5003, 0, 0, 1, 2, 0);
    huge[0] = 0xFF;
    huge[1] = 0xFF;  // asks for 65535 payload bytes that are not there
    w.Add("huge_size", huge);
    return w.Finish();
}
