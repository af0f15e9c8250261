// Seeds for sprite_load: an options byte (1 archive, 2 commit, 4 mapped),
// then sprite entries from the project's sprite writer, or archives of them
// (whole, with bad offsets, cut).
#include <string>
#include <vector>

#include "barpack/BarWriter.h"
#include "spritewriter/SpriteEntryWriter.h"
#include "spritewriter/SpriteSetWriter.h"
#include "support/SeedWriter.h"
#include "texwriter/PvrWriter.h"

namespace {

// The target takes this byte off before it writes the rest to its input file, so an archive's
// offsets still count from the file's start.
std::vector<uint8_t> With(uint8_t options, const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> out{options};
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

// Answers 2 whatever number it is given.
int TwoSteps(int)
{
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    const std::vector<uint8_t> demo = spritewriter::BuildDemoSprite(3, 5, &TwoSteps);
    // One module, one frame and one page, with two animation frames that differ only in their
    // second value.
    spritewriter::CSpriteEntryWriter timed;
    timed.AddModule(0, 0, 0, 0, 4, 4);
    timed.AddFrameModule(0, 0, 0);
    timed.AddFrame(1, 0, 0, 0, 4, 4, 2);
    timed.AddAnimFrame(0, 0);
    timed.AddAnimFrame(0, 3);
    timed.AddAnimation(2, 0);
    timed.AddPage(texwriter::BuildPvrTexture(25, texwriter::CRgbaPicture(8, 8, {1, 2, 3, 255})));
    // Bit 0 is clear in all three, so each entry is opened as a file of its own and not as an
    // archive.
    for (uint8_t options : {0, 2, 4}) {
        w.Add("demo_" + std::to_string(options), With(options, demo));
        w.Add("timed_" + std::to_string(options), With(options, timed.Build()));
    }
    // A copy, so that timed stays whole for the archive below. 0x8001 is 32769, which a signed
    // 16-bit read would turn into -32767, while only one frame was added.
    spritewriter::CSpriteEntryWriter bad = timed;
    bad.forcedFrames = 0x8001;
    w.Add("big_count", With(4, bad.Build()));
    w.Add("empty_entry", With(0, spritewriter::CSpriteEntryWriter::Empty()));
    CBarWriter bar;
    bar.Add(demo);
    // The empty entry stands between two full ones, so the target must get past it to reach the
    // last.
    bar.Add(spritewriter::CSpriteEntryWriter::Empty());
    bar.Add(timed.Build());
    std::vector<uint8_t> archive;
    bar.Build(archive);
    w.Add("archive", With(1, archive));
    w.Add("archive_mapped", With(5, archive));
    std::vector<uint8_t> cut = archive;
    // Nothing in the kept half is adjusted to the new length.
    cut.resize(cut.size() / 2);
    w.Add("archive_cut", With(5, cut));
    // The offsets climb to 900000 and fall back to 4: a length taken as next minus current would
    // be 4 - 900000 = -899996.
    w.Add("archive_bad_offsets", With(1, BarArchiveFromTable(3, {0, 900000, 4}, demo)));
    return w.Finish();
}
