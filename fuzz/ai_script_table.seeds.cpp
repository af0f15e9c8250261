// Seeds for ai_script_table: every function without arguments and with
// five arguments of each kind.
#include <cstdint>
#include <string>
#include <vector>

#include "support/SeedWriter.h"

int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    for (uint8_t f = 0; f < 14; ++f) {
        w.Add("f" + std::to_string(f) + "_none", std::vector<uint8_t>{f, 0});
        for (uint8_t kind = 0; kind < 11; ++kind) {
            std::vector<uint8_t> b = {f, 5};
            for (int i = 0; i < 5; ++i)
                b.insert(b.end(), {kind, 0, 0, 0, static_cast<uint8_t>(i + 1)});
            w.Add("f" + std::to_string(f) + "_kind" + std::to_string(kind), b);
        }
    }
    return w.Finish();
}
