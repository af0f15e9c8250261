// Seeds for script_chunk131: chunks the manager itself writes (no script,
// a script with saved numbers and requests) and damaged variants.
#include <cstdint>
#include <cstring>
#include <vector>

#include "Script/CGameScriptManager.h"
#include "baselib/ChunkBytes.h"
#include "support/SeedWriter.h"

// Saves an empty manager and one that has run a script, then damages copies of the second chunk. A
// last chunk is put together by hand, with saved number lines but a script length of zero.
int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    {
        CGameScriptManager empty;
        w.Add("empty", SavedBytes([&](IJ6Chunk& c) { empty.Save(c); }));
    }
    CGameScriptManager m;
    const char* text = "Vars.Save1 = 12.5 big = 2^40 n = 0/0 function f() end "
                       "function register_functions() reg_func(f) request_events(f, 3, 4, 5) end";
    m.NewGame(text, static_cast<int>(std::strlen(text)));
    // The script has to run before the save, as its assignments create the numbers to be stored.
    m.StartScript();
    const std::vector<uint8_t> saved = SavedBytes([&](IJ6Chunk& c) { m.Save(c); });
    w.Add("script", saved);
    std::vector<uint8_t> bad = saved;
    // Byte 8 is the first of the script text, and 0x1B is how a precompiled Lua chunk begins.
    bad[8] = 0x1B;
    w.Add("bytecode", bad);
    w.Add("short", std::vector<uint8_t>(saved.begin(), saved.end() - 5));
    const std::string vars = "Vars.Save2=1e300\nx=-1/0\ny=0/0\nz=x=os.exit()\n";
    std::vector<uint8_t> hand = {0x0A, 0xD9, 0x31, 0x41, 0, 0, 0, 0, 0x27, 0x06, 0xCF, 0xF0, 0x8A, 0x06, 0x7E, 0xF6};
    const uint32_t n = static_cast<uint32_t>(vars.size());
    // The length goes low byte first: 44 characters give 2C 00 00 00.
    for (int i = 0; i < 4; ++i)
        hand.push_back(static_cast<uint8_t>(n >> (8 * i)));
    hand.insert(hand.end(), vars.begin(), vars.end());
    const uint8_t tail[] = {0x2D, 0xF1, 0x56, 0x7F, 0, 0, 0, 0, 0xB4, 0x71, 0x8F, 0x8D, 0xB0, 0x76, 0x6F, 0xC4};
    hand.insert(hand.end(), tail, tail + sizeof tail);
    w.Add("hostile_line", hand);
    return w.Finish();
}
