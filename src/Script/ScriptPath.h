#pragma once
// Names of script files that scripts may ask for: made of letters, digits,
// '_', '.' and '-' only, without "..", at most 128 characters; they are
// read from the "Script/" folder of the data folder and nowhere else.
#include <string>

bool IsPlainScriptName(const char* name);
// The path of a plain name below the folder ("" for any other name).
std::string ScriptFilePath(const char* name);
