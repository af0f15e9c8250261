#include "swf/remove_html.h"

#include <cstring>

#include "swf/utf8.h"

namespace swfrt {

void removeHTML(vx_string& s)
{
    const char* text = s.c_str();
    const char* close = std::strstr(text, "</");
    if (!close)
        return;
    // The nearest '>' before the closing tag; one at the very start does
    // not count.
    const char* open = nullptr;
    for (const char* p = close; p > text; --p) {
        if (*p == '>') {
            open = p;
            break;
        }
    }
    if (!open)
        return;
    int length = static_cast<int>(close - (open + 1));
    if (length > k_remove_html_max)
        length = utf8_boundary_at_or_before(open + 1, k_remove_html_max);
    vx_string kept(open + 1, length);
    s = kept;
}

} // namespace swfrt
