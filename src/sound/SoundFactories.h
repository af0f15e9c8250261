#pragma once
// Puts the sound layer into the shell: the factories of the sound system
// and manager and the hooks of the manager's class operations.
struct SSubsystemFactories;

void InstallSoundSubsystem(SSubsystemFactories& factories);
