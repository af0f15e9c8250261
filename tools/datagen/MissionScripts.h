#pragma once
// The scripts of the generated data folder, in the subset of Lua that the
// game's interpreter runs (numbers for yes and no, the 3.x globals): the
// three resource scripts and the mission scripts of the generated tutorial
// and campaign maps.
#include <string>

namespace datagen {

std::string StartResourcesScript();
std::string StartResourcesAIScript();
std::string CheatResourcesScript();
// The mission script of a generated map: the tutorial's or the campaign's.
std::string MissionScript(bool campaign);

} // namespace datagen
