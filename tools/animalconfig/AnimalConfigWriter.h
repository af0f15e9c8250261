#pragma once
// "Config/Animals.cfg": the group "ANIMAL_DATA" with the population and
// ambient amounts, then one group per animal type and ambient effect, named
// after its define name (ANIMAL_DEERFE, EFFECT_BIRD, ...), with integer keys
// (RACE, LAND_TYPE, HUNTABLE, RUNAWAY, SPEED_DIVIDER, SOUND,
// SOUND_INTERVAL). Text in the configuration syntax, CR LF line ends.
#include <string>
#include <utility>
#include <vector>

namespace animalconfig {

struct SGroup {
    std::string name;
    std::vector<std::pair<std::string, int>> values;
};

std::string AnimalConfigText(const std::vector<SGroup>& groups);
// The generated data folder's: huntable deer and rabbits, a fox that runs
// away, the Zovi Vurud's dark bugs, the water animals and every ambient kind.
std::vector<SGroup> DefaultAnimalConfig();
bool WriteAnimalConfig(const std::string& path, const std::vector<SGroup>& groups, std::string* error);

} // namespace animalconfig
