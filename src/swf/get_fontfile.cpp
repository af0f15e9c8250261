/*
 * Turns a font name and style into a file path, asking the registered hook first and then trying
 * one name match. The hook is a single pointer shared by the whole process: registering another
 * replaces it, and null turns it off.
 */
#include "swf/get_fontfile.h"

#include <cstring>

namespace swfrt {

namespace {

fontfile_callback s_fontfile_hook = nullptr;

} // namespace

void register_fontfile_callback(fontfile_callback hook)
{
    s_fontfile_hook = hook;
}

fontfile_callback get_fontfile_callback()
{
    return s_fontfile_hook;
}

vx_string font_style_key(const vx_string& font, bool bold, bool italic)
{
    vx_string key(font);
    // The order is fixed: "Arial" with both flags gives "ArialBI".
    if (bold)
        key += "B";
    if (italic)
        key += "I";
    key.invalidate_hash();
    return key;
}

bool get_fontfile(const char* font, vx_string& path, bool bold, bool italic)
{
    const char* name = font ? font : "";
    if (s_fontfile_hook) {
        char buffer[256];
        // A hook that answers true without writing then yields an empty path, not stray bytes.
        buffer[0] = '\0';
        if (s_fontfile_hook(name, bold, italic, buffer, sizeof(buffer))) {
            // A hook that filled the whole buffer still gives a terminated path.
            buffer[sizeof(buffer) - 1] = '\0';
            path = buffer;
            return true;
        }
    }
    // Matches anywhere in the name, with case.
    if (std::strstr(name, "Times New Roman")) {
        // Italic alone takes the bold file too.
        const char* style = bold && italic ? "bi" : (bold || italic ? "b" : "");
        vx_string p("/usr/share/fonts/truetype/times");
        p += style;
        p += ".ttf";
        path = p;
        return true;
    }
    return false;
}

} // namespace swfrt
