#pragma once
// The script's saved numbers: Vars.Save1 to Vars.Save9 and every global
// number whose name is a plain identifier, as lines "name=number\n" with
// the number in "%.17g" (non-finite as 0/0, 1/0, -1/0). The text is data:
// it is read back by a strict parser and never run.
#include <string>
#include <vector>

class CLua;

struct SSavedVar {
    std::string name;  // "Vars.SaveN" or a global's name
    double value;
};

std::string FormatScriptNumber(double value);
bool IsScriptIdentifier(const char* name);
// The text of the state's saved numbers (globals sorted by name).
std::string WriteSavedVars(CLua& lua);
// Raises CJ6InvalidMapException on any line that is not name=number.
std::vector<SSavedVar> ParseSavedVars(const char* text, size_t size);
// Sets the parsed numbers in the state (Vars.SaveN into the table Vars).
void RestoreSavedVars(CLua& lua, const std::vector<SSavedVar>& vars);
