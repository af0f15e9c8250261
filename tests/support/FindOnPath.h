#pragma once
// The full path of an executable found on PATH, or empty.
#include <string>

std::string FindOnPath(const char* name);
