// Seeds for chunk_load: bodies saved by the chunk stream itself.
#include <cstdint>
#include <string>
#include <vector>

#include "baselib/FileEx.h"
#include "baselib/J6MemChunk.h"
#include "chunk_load_sample.h"
#include "support/SeedWriter.h"

namespace {

// Collects what a saving stream writes.
class CCollectFile : public CFileEx {
public:
    int Write(const void* buffer, int size, int count, const char*, int) override
    {
        const uint8_t* p = static_cast<const uint8_t*>(buffer);
        bytes.insert(bytes.end(), p, p + static_cast<size_t>(size) * static_cast<size_t>(count));
        return count;
    }
    std::vector<uint8_t> bytes;
};

std::vector<uint8_t> Saved(CChunkLoadSample& sample)
{
    CCollectFile file;
    CJ6MemChunk chunk;
    chunk.InitSaveData(&file);
    sample.Save(chunk);
    chunk.Done();
    return file.bytes;
}

CChunkLoadSample::SItem Word(unsigned int kind, unsigned int w)
{
    CChunkLoadSample::SItem it;
    it.kind = kind;
    it.word = w;
    return it;
}

} // namespace

int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    CChunkLoadSample empty;
    w.Add("empty", Saved(empty));

    CChunkLoadSample mixed;
    mixed.version = 1;
    mixed.items.push_back(Word(CChunkLoadSample::kWord, 42));
    mixed.items.push_back(Word(CChunkLoadSample::kPeek, 0xDEADBEEF));
    CChunkLoadSample::SItem text;
    text.kind = CChunkLoadSample::kText;
    text.text = "Homling";
    mixed.items.push_back(text);
    CChunkLoadSample::SItem block;
    block.kind = CChunkLoadSample::kBlock;
    block.block.assign(40, 0x5A);
    mixed.items.push_back(block);
    text.text = std::string(80, 'l').c_str();
    mixed.items.push_back(text);
    w.Add("mixed", Saved(mixed));

    CChunkLoadSample seek;
    seek.version = 3;
    seek.items.push_back(Word(CChunkLoadSample::kWord, 1));
    w.Add("seek", Saved(seek));

    std::vector<uint8_t> cut = Saved(mixed);
    cut.resize(cut.size() / 2);
    w.Add("truncated", cut);
    w.Add("nothing", std::vector<uint8_t>{});
    return w.Finish();
}
