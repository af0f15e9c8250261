// Seeds of gui_chunk138: chunks as the GUI manager saves them (two words,
// the red-arrow path, the set's size and the set), plus short, long and
// damaged variants.
#include <cstdint>
#include <string>
#include <vector>

#include "support/SeedWriter.h"

namespace {

void Word(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

std::vector<uint8_t> Chunk(uint32_t message, uint32_t marked, const std::string& path, uint32_t setSize,
                           uint32_t setBytes)
{
    std::vector<uint8_t> out;
    Word(out, message);
    Word(out, marked);
    Word(out, static_cast<uint32_t>(path.size()));
    out.insert(out.end(), path.begin(), path.end());
    Word(out, setSize);
    for (uint32_t i = 0; i < setBytes; ++i)
        out.push_back(static_cast<uint8_t>(i * 37 + 5));
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    w.Add("empty_marks", Chunk(0xFFFFFFFF, 0xFFFFFFFF, "", 24, 24));
    w.Add("marks", Chunk(818, 3, "HUD.btnBuildings", 24, 24));
    w.Add("short_set", Chunk(5, 1, "Sidebar.Warriors.btnSelect0", 8, 8));
    w.Add("long_set", Chunk(5, 1, "HUD.btnMinimap", 40, 40));
    w.Add("set_past_end", Chunk(5, 1, "HUD.btnMinimap", 24, 10));
    std::vector<uint8_t> huge = Chunk(1, 2, "", 24, 24);
    huge[8] = huge[9] = huge[10] = huge[11] = 0xFF;  // a path of 4 GiB
    w.Add("huge_path", huge);
    w.Add("long_path", Chunk(1, 2, std::string(300, 'a'), 24, 24));
    std::vector<uint8_t> cut = Chunk(1, 2, "HUD.btnMessages", 24, 24);
    cut.resize(14);
    w.Add("cut", cut);
    return w.Finish();
}
