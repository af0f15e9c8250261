/*
 * Checks a script file name against a fixed character set and builds its write path, so no name
 * with a slash, a colon or ".." reaches the path lookup.
 */
#include "Script/ScriptPath.h"

#include <cstring>

#include "platform/DataFolder.h"

namespace {

constexpr size_t kMaxNameLength = 128;

bool IsNameCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
           c == '-';
}

} // namespace

bool IsPlainScriptName(const char* name)
{
    if (!name || !*name)
        return false;
    const size_t n = std::strlen(name);
    // The character set admits '.', so ".." needs its own test: "a.lua" passes, "a..lua" does not.
    if (n > kMaxNameLength || std::strstr(name, "..") != nullptr)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (!IsNameCharacter(name[i]))
            return false;
    return true;
}

std::string ScriptFilePath(const char* name)
{
    if (!IsPlainScriptName(name))
        return std::string();
    const std::string relative = std::string("Script/") + name;
    return GetFileNameWrite(relative.c_str());
}
