#pragma once
// Paths that outside data names (movie URLs, file names from scripts) may
// not climb out of the folder they are resolved in.

// True when a '/'-separated component of the path is "..".
bool PathHasParentStep(const char* path);
