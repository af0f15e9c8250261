// Seeds for animal_config_load: the generated configuration, one with every
// key at its edge values, land types and races out of range, and cut text.
#include <string>

#include "animalconfig/AnimalConfigWriter.h"
#include "support/SeedWriter.h"

// Builds configuration text with the writer that also fills the fuzz world's default store, so
// mutation starts from well-formed sections and keys, and adds a truncated copy.
int main(int argc, char** argv)
{
    using animalconfig::AnimalConfigText;
    SeedWriter w(argc, argv);
    const std::string generated = AnimalConfigText(animalconfig::DefaultAnimalConfig());
    w.Add("generated", generated);
    // The 17 land lists have indices 0 to 16, so LAND_TYPE 17 is the first past the end and -1 the
    // last before the start; 2147483647 is the largest 32-bit int.
    w.Add("edges", AnimalConfigText({
                       {"ANIMAL_DATA",
                        {{"MAX_ANIMALS", 2147483647}, {"LAND_POP", 2147483647}, {"HUNT_PERCENT", -2147483647},
                         {"PLAIN_TREES", -1}, {"LIGHT_TREES", 0}, {"DEEP_TREES", 1000}, {"SEARCH_RAD", -5},
                         {"AMOUNT_BUTTERFLY", 2147483647}, {"MAX_MYSTIC", -1}}},
                       {"ANIMAL_DEERFE", {{"LAND_TYPE", 17}, {"HUNTABLE", 5}}},
                       {"ANIMAL_RABBIT", {{"LAND_TYPE", 2}, {"RACE", -7}}},
                       {"ANIMAL_DARKBUG", {{"LAND_TYPE", -1}, {"RACE", 99}}},
                       {"ANIMAL_FOX", {{"LAND_TYPE", 3}, {"RUNAWAY", 1}, {"SOUND", -1}, {"SOUND_INTERVAL", 1000}}},
                       {"EFFECT_BIRD", {{"LAND_TYPE", 100000}}},
                   }));
    // Half the bytes, wherever that falls within a line.
    w.Add("cut", generated.substr(0, generated.size() / 2));
    return w.Finish();
}
