#pragma once
// The one place the game is assembled. The program and the headless game
// install every subsystem into the shell's tables (hooks, services,
// factories, save-chunk owners, the logic's interfaces) through
// InstallGameSubsystems, in one order. What the headless game leaves out on
// purpose is what only a person at the screen needs:
//   drawing  the texture loader and creators of the 2D driver and the gfx
//            engine;
//   sound    the sound system, the sound manager and their class operations;
//   menus    the GUI manager, its save chunk 138 and the movie runtime's
//            file and font hooks.
// Every later subsystem installs itself here, in SimulationInstallers
// (GameAssembly.cpp) or in one of the three parts.
#include <vector>
#include <string>

struct SSubsystemSet {
    bool drawing = true;
    bool sound = true;
    bool menus = true;

    static SSubsystemSet Program() { return {}; }
    static SSubsystemSet Headless() { return {false, false, false}; }
};

// Installs the set. Installing again (the same set, or a larger one after a
// smaller) only adds what was missing.
void InstallGameSubsystems(const SSubsystemSet& set);
// What has been installed so far (nothing before the first call).
const SSubsystemSet& InstalledSubsystems();

// The entries a part of the set fills, as the check names them; a set
// without the part leaves them empty on purpose.
const std::vector<std::string>& EntriesOfPart(const char* part);
// "drawing", "sound", "menus": the parts a set can leave out.
const std::vector<const char*>& PartNames();
bool HasPart(const SSubsystemSet& set, const char* part);
