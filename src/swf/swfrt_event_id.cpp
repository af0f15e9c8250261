#include "swf/swfrt_event_id.h"

namespace swfrt {

namespace {

// In id order. The button-state names carry an underscore, so a member
// named onRollOver never hears the roll-over event.
const char* const s_function_names[event_id::EVENT_COUNT] = {
    "INVALID",        "onPress",       "onRelease",   "onRelease_Outside", "onRoll_Over",    "onRoll_Out",
    "onDrag_Over",    "onDrag_Out",    "onKeyPress",  "onInitialize",      "onLoad",         "onUnload",
    "onEnterFrame",   "onMouseDown",   "onMouseUp",   "onMouseMove",       "onKeyDown",      "onKeyUp",
    "onData",         "onConstruct",   "onSetFocus",  "onKillFocus",       "onLoadComplete", "onLoadError",
    "onLoadInit",     "onLoadProgress", "onLoadStart",
};

array<vx_stringi>& fnames()
{
    static array<vx_stringi> s_fnames_string;
    return s_fnames_string;
}

} // namespace

const vx_stringi& event_id::get_function_name() const
{
    static const vx_stringi s_none;
    array<vx_stringi>& names = fnames();
    if (names.is_empty()) {
        names.reserve(event_id::EVENT_COUNT);
        for (const char* name : s_function_names) {
            names.push_back(vx_stringi(name));
            names.back().get_hashi();
        }
    }
    if (m_id >= names.size())
        return s_none;
    return names[m_id];
}

void clear_standard_fnames()
{
    fnames().release_buffer();
}

} // namespace swfrt
