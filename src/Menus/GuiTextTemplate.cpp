/*
 * Copies the template piece by piece through one bounded append, each stretch before a "%s" and
 * then its argument. The first append that has to cut ends the filling, so nothing ever follows a
 * cut.
 */
#include "Menus/GuiTextTemplate.h"

#include <cstring>

namespace {

// Appends at most what the limit leaves, never half a UTF-8 character.
bool Append(std::string& out, const char* text, size_t length, size_t limit)
{
    const size_t room = limit > out.size() + 1 ? limit - 1 - out.size() : 0;
    if (length <= room) {
        out.append(text, length);
        return true;
    }
    // text[cut] is the first byte left out; a continuation byte there means a split character.
    // With limit 4, "abé" (4 bytes) has room 3, and cut goes back to 2, leaving "ab".
    size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    out.append(text, cut);
    return false;
}

} // namespace

std::string FillTextTemplate(const char* text, const char* const* args, int argCount, size_t limit)
{
    std::string out;
    if (!text || limit == 0)
        return out;
    int next = 0;
    const char* from = text;
    for (const char* at = std::strstr(from, "%s"); at && next < argCount; at = std::strstr(from, "%s")) {
        if (!Append(out, from, static_cast<size_t>(at - from), limit))
            return out;
        // A null argument fills its place with nothing but still uses it up.
        const char* arg = args && args[next] ? args[next] : "";
        ++next;
        if (!Append(out, arg, std::strlen(arg), limit))
            return out;
        from = at + 2;
    }
    Append(out, from, std::strlen(from), limit);
    return out;
}
