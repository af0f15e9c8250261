// Seeds for chunk_load: bodies saved by the chunk stream itself.
#include <cstdint>
#include <string>
#include <vector>

#include "baselib/ChunkBytes.h"
#include "chunk_load_sample.h"
#include "support/SeedWriter.h"

namespace {

// The bytes come from the sample's own Save, so they have the layout its Load expects.
std::vector<uint8_t> Saved(CChunkLoadSample& sample)
{
    return SavedBytes([&](IJ6Chunk& c) { sample.Save(c); });
}

// Meant for kWord and kPeek, the two kinds whose word is saved; for the others it would be
// dropped.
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
    // The lowest version Load accepts; like the default 2, it stores no jump position.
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
    // The push_back above copied the item, so reusing it leaves "Homling" in place there.
    text.text = std::string(80, 'l').c_str();
    mixed.items.push_back(text);
    w.Add("mixed", Saved(mixed));

    CChunkLoadSample seek;
    // Version 3 makes Save add the position word in front of the tail.
    seek.version = 3;
    seek.items.push_back(Word(CChunkLoadSample::kWord, 1));
    w.Add("seek", Saved(seek));

    std::vector<uint8_t> cut = Saved(mixed);
    // The count still promises five items, but the data ends before the last is complete.
    cut.resize(cut.size() / 2);
    w.Add("truncated", cut);
    w.Add("nothing", std::vector<uint8_t>{});
    return w.Finish();
}
