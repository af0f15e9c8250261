#pragma once
// Puts nature into the game run: the object data file read once per run,
// a new map's objects made by the world's map building, the decoration
// manager and the green and dark type pairs as the logic's interfaces, and
// save chunk 164, whose state hash leaves out what drawing changes. The
// program and the headless game call it once at start.
void InstallNatureSubsystem();
