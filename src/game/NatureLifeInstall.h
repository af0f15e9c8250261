#pragma once
// What lives on the map besides the units and the decorations: the animals
// (the resource map they read is the AI root's, installed before them).
void InstallNatureLife();
