#pragma once
// What scripts get of the interpreter: the base, string, math and table
// libraries without anything that reaches files, the process, the
// collector or binary chunks; dofile, loadfile and require read plain
// names below "Script/" only; print and _ALERT also feed the console hook;
// the 3.x globals the map scripts call.
#include <cstddef>

struct lua_State;

// Inside a protected call: opens and trims the libraries.
void OpenSandboxLibraries(lua_State* L);
// The one loader of script text: refuses a chunk starting with the binary
// signature byte (0x1B). Pushes the function (0) or a message (an error).
int LoadScriptText(lua_State* L, const char* buffer, size_t size, const char* chunkName);
// Lua text that defines the 3.x compatibility globals.
const char* CompatibilityPrelude();
