/*
 * Builds a text format object by storing each constructor argument as the member named at the same
 * position in the table.
 */
#include "swf/as_textformat.h"

#include "swf/swfrt_alloc.h"
#include "swf/swfrt_environment.h"

namespace swfrt {

const char* const k_textformat_attributes[k_textformat_attribute_count] = {
    "font",  "size",       "color",       "bold",   "italic", "underline", "url",
    "target", "align",     "leftMargin", "rightMargin", "indent", "leading",
};

void as_global_textformat_ctor(const fn_call& fn)
{
    as_textformat* format = new (swf::MEMHINT_DEFAULT) as_textformat(fn.get_player());
    // With two arguments only "font" and "size" are set; arguments beyond the table's length are
    // ignored.
    for (int i = 0; i < fn.nargs && i < k_textformat_attribute_count; ++i)
        format->set_member(k_textformat_attributes[i], fn.arg(i));
    fn.result->set_as_object(format);
}

} // namespace swfrt
