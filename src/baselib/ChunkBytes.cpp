#include "baselib/ChunkBytes.h"

#include "baselib/FileEx.h"
#include "baselib/J6MemChunk.h"

namespace {

class CBytesFile : public CFileEx {
public:
    explicit CBytesFile(std::vector<uint8_t>& out) : m_rOut(out) {}
    int Write(const void* buffer, int size, int count, const char*, int) override
    {
        if (size <= 0 || count < 0)
            return 0;
        const uint8_t* p = static_cast<const uint8_t*>(buffer);
        m_rOut.insert(m_rOut.end(), p, p + static_cast<size_t>(size) * static_cast<size_t>(count));
        return count;
    }

private:
    std::vector<uint8_t>& m_rOut;
};

} // namespace

void AppendSavedBytes(std::vector<uint8_t>& out, const std::function<void(IJ6Chunk&)>& save)
{
    CBytesFile file(out);
    CJ6MemChunk chunk;
    chunk.InitSaveData(&file);
    save(chunk);
    chunk.Done();
}

std::vector<uint8_t> SavedBytes(const std::function<void(IJ6Chunk&)>& save)
{
    std::vector<uint8_t> out;
    AppendSavedBytes(out, save);
    return out;
}
