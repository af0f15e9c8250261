// Seeds: general chunks of versions 2, 5 and 7 as the record writes them.
#include <vector>

#include "baselib/FileEx.h"
#include "baselib/GameChunkGeneral.h"
#include "baselib/J6MemChunk.h"
#include "support/SeedWriter.h"

namespace {

// Captures what a save chunk writes to its file in memory, so that a filled record can be saved by
// its own code and the bytes used as a seed. The older versions are cut from that one capture, as
// prefixes with the version byte changed.
class CRecorder : public CFileEx {
public:
    std::vector<uint8_t> bytes;
    int Write(const void* buffer, int size, int count, const char*, int) override
    {
        const uint8_t* p = static_cast<const uint8_t*>(buffer);
        bytes.insert(bytes.end(), p, p + size * count);
        // Reports all items as written, in the manner of fwrite.
        return count;
    }
};

} // namespace

int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    CGameChunkGeneral g;
    g.m_iSaveFormat = 7;
    g.m_uPlayerCount = 2;
    g.SetGameName("Roman 1");
    g.SetMapFile("Map/Campaign/roman01.map");
    g.m_acPlayers[0].m_iType = 1;
    g.m_acPlayers[0].SetName("Marcus");
    g.m_acPlayers[1].m_iType = 2;
    // Comes after the fields are set, so it works on their final values.
    g.GenerateCRC();
    CRecorder rec;
    {
        CJ6MemChunk c;
        c.InitSaveData(&rec);
        g.Save(c);
        // The chunk is finished and destroyed before the bytes are read.
        c.Done();
    }
    w.Add("v7", rec.bytes);
    std::vector<uint8_t> v5(rec.bytes.begin(), rec.bytes.begin() + 810);
    // Byte 4 is the version's low byte: 7 in the capture, 5 here.
    v5[4] = 5;
    w.Add("v5", v5);
    std::vector<uint8_t> v2(rec.bytes.begin(), rec.bytes.begin() + 8);
    v2[4] = 2;
    w.Add("v2", v2);
    return w.Finish();
}
