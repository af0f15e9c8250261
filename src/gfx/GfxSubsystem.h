#pragma once
// Installs the renderer into the game.
//
// InstallGfxServices: the entries through which the world, the map objects,
// the vehicles and the game run reach the renderer: whether an element may
// take a ground type and the shade after a change (on the world's own
// layer, with or without an engine, so a game runs the same with and
// without drawing), the screen position of an element, the vehicles' first
// jobs, frame counts and draw records, and the binding of the world's layers
// to the engine when a game starts and its release when the game ends.
//
// InstallGfxManagerFactory, InstallGfxEngineFactory: the shell's factories
// of the gfx manager, and of the engine with its interface version (the
// program's drawing; the texture factories are InstallTextureFactories').
//
// StartGfxManagerWithoutTextures: for a game without drawing, the gfx
// manager made and its files opened with no driver, so that frame counts
// and first jobs are the program's; true when it made one.
void InstallGfxServices();
void InstallGfxManagerFactory();
void InstallGfxEngineFactory();
bool StartGfxManagerWithoutTextures();
