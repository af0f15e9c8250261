/*
 * Turns the numbers held by a script's Lua state into text and back. WriteSavedVars reads the nine
 * Save slots and the global numbers and formats them line by line. ParseSavedVars checks such text
 * completely and yields a vector, which RestoreSavedVars then sets in a state. Because parsing
 * throws before a vector is returned, bad text leaves the state untouched.
 */
#include "Script/ScriptSavedVars.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Script/CLua.h"
#include "baselib/QWException.h"

namespace {

constexpr int kSaveKeys = 9;
const char* const kKeywords[] = {"and",  "break", "do",  "else", "elseif", "end",    "false", "for",
                                 "function", "if", "in", "local", "nil",  "not",    "or",    "repeat",
                                 "return", "then", "true", "until", "while"};

// Throws and does not return, so the callers need no exit of their own after it.
void Refuse(const char* why)
{
    throw CJ6InvalidMapException(why);
}

// The value of a number literal as written by FormatScriptNumber.
bool ParseNumber(const std::string& s, double& value)
{
    // The three non-finite spellings are matched as whole strings, since the digit scan below
    // would stop at the '/'.
    if (s == "0/0") {
        value = std::nan("");
        return true;
    }
    if (s == "1/0" || s == "-1/0") {
        value = s[0] == '-' ? -HUGE_VAL : HUGE_VAL;
        return true;
    }
    // Sign, digits with one optional point, an optional exponent.
    size_t i = 0;
    if (i < s.size() && s[i] == '-')
        ++i;
    size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
        ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i, ++digits;
    }
    // One digit on either side of the point is enough: "5." and ".5" pass, while "", "-" and "."
    // end here.
    if (digits == 0)
        return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        size_t exp = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i, ++exp;
        if (exp == 0)
            return false;
    }
    // Left-over characters refuse the text. The scan has to come before strtod, which by itself
    // would also take leading blanks, hexadecimal and "inf".
    if (i != s.size())
        return false;
    value = std::strtod(s.c_str(), nullptr);
    return true;
}

struct SGlobals {
    std::vector<SSavedVar> vars;
    // Set when storing a variable throws; later KeepGlobal calls then return at once.
    bool failed = false;
};

// Called inside the interpreter: nothing may escape it.
void KeepGlobal(const char* name, double value, void* user) noexcept
{
    auto* g = static_cast<SGlobals*>(user);
    if (g->failed || !IsScriptIdentifier(name))
        return;
    // Building the string or growing the vector can throw, and an exception leaving a noexcept
    // function would end the program.
    try {
        g->vars.push_back(SSavedVar{name, value});
    } catch (...) {
        g->failed = true;
    }
}

bool IsSaveKey(const std::string& name, int& index)
{
    // The length is tested first so that name[9] exists. "Vars.Save3" gives index 3; "Vars.Save0"
    // and "Vars.Save10" are no save keys.
    if (name.size() != 10 || name.compare(0, 9, "Vars.Save") != 0 || name[9] < '1' || name[9] > '9')
        return false;
    index = name[9] - '0';
    return true;
}

} // namespace

std::string FormatScriptNumber(double value)
{
    if (std::isnan(value))
        return "0/0";
    if (std::isinf(value))
        return value > 0 ? "1/0" : "-1/0";
    char text[40];
    // 17 significant digits are enough to get the same double back: 0.1 becomes
    // "0.10000000000000001". The longest result has 24 characters and fits the buffer.
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

bool IsScriptIdentifier(const char* name)
{
    if (!name || !*name || std::strlen(name) > 255)
        return false;
    for (const char* c = name; *c; ++c) {
        const bool letter = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || *c == '_';
        const bool digit = *c >= '0' && *c <= '9';
        if (!letter && !(digit && c != name))
            return false;
    }
    for (const char* k : kKeywords)
        if (std::strcmp(name, k) == 0)
            return false;
    return true;
}

std::string WriteSavedVars(CLua& lua)
{
    std::string text;
    for (int i = 1; i <= kSaveKeys; ++i) {
        const std::string key = "Save" + std::to_string(i);
        text += "Vars." + key + "=" + FormatScriptNumber(lua.GetTableNumber("Vars", key.c_str())) + "\n";
    }
    SGlobals globals;
    lua.ForEachNumberGlobal(&KeepGlobal, &globals);
    // Sorting makes the text independent of the order in which the interpreter lists its globals.
    std::sort(globals.vars.begin(), globals.vars.end(),
              [](const SSavedVar& a, const SSavedVar& b) { return a.name < b.name; });
    for (const SSavedVar& v : globals.vars)
        text += v.name + "=" + FormatScriptNumber(v.value) + "\n";
    return text;
}

std::vector<SSavedVar> ParseSavedVars(const char* text, size_t size)
{
    std::vector<SSavedVar> vars;
    size_t pos = 0;
    while (pos < size) {
        const char* end = static_cast<const char*>(std::memchr(text + pos, '\n', size - pos));
        // The last line may lack its '\n'. For "a=1\nb=2" the lines end at 3 and 7, and pos then
        // becomes 8, which ends the loop. An empty line is refused for want of '='.
        const size_t lineEnd = end ? static_cast<size_t>(end - text) : size;
        const std::string line(text + pos, lineEnd - pos);
        pos = lineEnd + 1;
        const size_t eq = line.find('=');
        if (eq == std::string::npos)
            Refuse("CGameScriptManager: a saved variable line without '='");
        SSavedVar v{line.substr(0, eq), 0};
        int index = 0;
        if (!IsSaveKey(v.name, index) && !IsScriptIdentifier(v.name.c_str()))
            Refuse("CGameScriptManager: a saved variable with a bad name");
        if (!ParseNumber(line.substr(eq + 1), v.value))
            Refuse("CGameScriptManager: a saved variable with a bad number");
        vars.push_back(v);
    }
    return vars;
}

void RestoreSavedVars(CLua& lua, const std::vector<SSavedVar>& vars)
{
    for (const SSavedVar& v : vars) {
        int index = 0;
        // Skipping the 5 characters of "Vars." leaves the key inside the table, such as "Save3".
        if (IsSaveKey(v.name, index))
            lua.ExportTableVar("Vars", v.name.c_str() + 5, v.value);
        else
            lua.SetGlobalNumber(v.name.c_str(), v.value);
    }
}
