// "Config/Animals.cfg" text with any keys and values: LoadAnimalData and
// Init never index outside the 17 land lists or the type records, and the
// animals spawned from it keep the animal invariants.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "animal_fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    CAnimalFuzzWorld world(std::string(reinterpret_cast<const char*>(data), size));
    const char* broken = CheckAnimalInvariants();
    for (int t = 0; t < 60 && !broken; ++t) {
        world.Tick();
        broken = CheckAnimalInvariants(t == 59);
    }
    if (!broken && g_cAnimalMgr.Living() > g_cAnimalMgr.Limit())
        broken = "more animals than the limit";
    if (broken) {
        std::fprintf(stderr, "animal_config_load: %s\n", broken);
        std::abort();
    }
    return 0;
}
