// Seeds for tiling_ops: generated worlds of each side with lakes, owners
// and objects, the comb, checkerboard and three-colour squares, each
// followed by a run of block, free and search operations.
#include <cstdint>
#include <string>
#include <vector>

#include "support/SeedWriter.h"
#include "worldgen/WorldGen.h"

namespace {

// Writes a world in the target's input form: one byte for the side (16 gives 0, 64 gives 3), one
// byte per element, then bytes for the operations.
std::vector<uint8_t> Encode(const worldgen::SWorld& w, uint32_t seed)
{
    std::vector<uint8_t> b{static_cast<uint8_t>(w.side / 16 - 1)};
    for (size_t i = 0; i < w.type.size(); ++i) {
        const uint8_t t = w.type[i];
        // The kind is an index into the target's table {16, 17, 4, 80}, so the landscape is
        // reduced to those four: any type below 9 comes back as 4, and any other type not in the
        // table as 16. A free element of type 17 with owner 3 becomes 1 | 3 << 2 = 13.
        const uint8_t kind = t < 9 ? 2 : t == 17 ? 1 : t == 80 ? 3 : 0;
        b.push_back(static_cast<uint8_t>(kind | (w.owner[i] % 9) << 2 | (w.blocked[i] ? 0x80 : 0)));
    }
    worldgen::CRandom r(seed);
    // These 240 bytes do not split into 40 operations of six: the target uses three bytes for a
    // block, free or clean-up, five or seven for a search, and stops after 48 operations.
    for (int op = 0; op < 40; ++op)
        for (int k = 0; k < 6; ++k)
            b.push_back(static_cast<uint8_t>(r.Next()));
    return b;
}

} // namespace

int main(int argc, char** argv)
{
    SeedWriter out(argc, argv);
    for (uint32_t side : {16u, 32u, 48u, 64u}) {
        worldgen::SOptions o;
        o.side = side;
        o.seed = side;
        o.lakes = 1;
        o.rocks = static_cast<int>(side / 8);
        o.trees = static_cast<int>(side);
        o.players = 3;
        out.Add("world-" + std::to_string(side), Encode(worldgen::Generate(o), side));
    }
    struct SPattern {
        const char* name;
        void (*paint)(worldgen::SWorld&, int, int);
    };
    for (const SPattern& p : {SPattern{"comb", &worldgen::PaintComb}, SPattern{"checkerboard", &worldgen::PaintCheckerboard},
                              SPattern{"three-colours", &worldgen::PaintThreeColours}}) {
        worldgen::SOptions o;
        o.side = 32;
        // With everything random turned off, the painted pattern is what shapes the world.
        o.lakes = o.rocks = o.trees = o.players = 0;
        worldgen::SWorld w = worldgen::Generate(o);
        p.paint(w, 0, 0);
        p.paint(w, 1, 1);
        out.Add(p.name, Encode(w, 5));
    }
    // Side 64 with two element bytes: the first is type 17, owner 6 and blocked, the second type
    // 16, owner 4 and free. The input ends there, so the other elements keep their defaults and no
    // operation runs.
    out.Add("short", std::vector<uint8_t>{3, 0x85, 0x10});
    return out.Finish();
}
