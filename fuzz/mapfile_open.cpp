// The chunked container on arbitrary files: Open with and without the
// marker check (once when the marker is right: both are then the same),
// LoadChunk of every chunk id the file names (and a few it does not),
// LoadChunkObject with a stand-in object, CloseChunk. Only null, 0 or
// CJ6InvalidMapException may come out, with nothing leaked.
#include "Utils/ByteOrder.h"
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>

#include "baselib/J6ChunkHeader.h"
#include "baselib/J6MapFile.h"
#include "baselib/QWException.h"
#include "support/FuzzInputFile.h"
#include "support/SilenceStdout.h"

namespace {

class CReader : public IJ6ChunkObject {
public:
    void Load(IJ6Chunk& c) override
    {
        const unsigned int n = c.LoadUnsigned32(0, 64);
        for (unsigned int i = 0; i < n; ++i)
            c.LoadUnsigned32();
    }
    void Save(IJ6Chunk&) override {}
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Every packed chunk reports its decompressor's 64 KiB history on
    // standard output.
    SilenceStdout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* input = WriteFuzzInputFile(data, size);
    if (!input)
        return 0;
    const std::string path = input;

    // The ids named by the headers, in file order, as far as they parse.
    std::set<uint32_t> ids = {1, 2, 130, 200, 0x10003};
    for (size_t pos = 8; pos + 24 <= size && ids.size() < 64;) {
        const J6::SChunkHeader h = J6::DecodeChunkHeader(data + pos);
        ids.insert(h.Id());
        if (h.storedSize > size - pos - 24)
            break;
        pos += 24 + h.storedSize;
    }
    // With the right marker, opening with and without the marker check is
    // the same; only a wrong marker needs both.
    const bool markerRight = size >= 4 && ByteOrder::GetLE32(data) == J6::kFileMarker;
    for (bool marker : {true, false}) {
        if (!marker && markerRight)
            break;
        J6::CMapFile m;
        if (!m.Open(path.c_str(), J6::CMapFile::kOpenRead, marker))
            continue;
        for (uint32_t id : ids) {
            const unsigned short type = static_cast<unsigned short>(id & 0xFFFF);
            const unsigned short sub = static_cast<unsigned short>(id >> 16);
            try {
                int param = 0, sz = 0;
                const void* a = m.LoadChunk(type, sub, param, &sz);
                const void* b = m.LoadChunk(type, sub, param, &sz);
                if (a != b)
                    __builtin_trap();
                CReader r;
                m.LoadChunkObject(type, sub, r, J6_CHUNK_OPTIONAL);
                m.CloseChunk(type, sub);
                m.CloseChunk(type, sub);
            } catch (const CJ6InvalidMapException&) {
            }
        }
        m.Close();
    }
    return 0;
}
