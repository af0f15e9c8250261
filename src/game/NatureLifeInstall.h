#pragma once
// What lives on the map besides the units and the decorations: the AI
// root's stand-in with the resource map the animals read, and the animals.
void InstallNatureLife();
