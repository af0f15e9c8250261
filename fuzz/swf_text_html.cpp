// Arbitrary bytes as a text field's htmlText. The first six bytes choose
// the box width in pixels (signed 16 bits), the text height in twips
// (signed, 0 and negative too), the alignment byte and flags (bit 0
// multiline, bit 1 focus, bit 2 a border); the rest is the text. It is
// laid out, edited by a few keys, laid out as plain text and drawn into
// the recording render handler. Checks: no crash, hang or sanitizer
// report, a finite text extent, and every byte of the runtime's memory is
// given back.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "Utils/GameAlloc.h"
#include "swf/edit_text_character.h"
#include "swf/edit_text_character_def.h"
#include "swf/player.h"
#include "swf/render_handler.h"
#include "swf/swfrt_event_id.h"
#include "swf/swfrt_log.h"
#include "support/SilenceStdout.h"
#include "swf_shared_player.h"
#include "swfhost/RecordingRenderHandler.h"

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

void check_extent(const swfrt::edit_text_character& field)
{
    const swfrt::rect& r = field.get_text_extent();
    check(std::isfinite(r.m_x_min) && std::isfinite(r.m_x_max) && std::isfinite(r.m_y_min) &&
          std::isfinite(r.m_y_max));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Every clip prints a line when it dies.
    static const bool s_quiet = [] {
        SilenceStdout();
        return true;
    }();
    (void)s_quiet;
    if (size < 6 || size > 1 << 16)
        return 0;
    swfrt::register_log_callback([](bool, const char*) {});
    const int width = static_cast<int16_t>(data[0] | data[1] << 8);
    const int height = static_cast<int16_t>(data[2] | data[3] << 8);
    const int alignment = data[4];
    const int flags = data[5];
    const swfrt::vx_string text(reinterpret_cast<const char*>(data + 6), static_cast<int>(size - 6));

    swf_fuzz::on_shared_player([&](swfrt::player& owner) {
        CRecordingRenderHandler handler;
        handler.m_bRecord = false;
        handler.m_bKeepPixels = false;
        swfrt::set_render_handler(&handler);
        {
            swfrt::smart_ptr<swfrt::edit_text_character_def> def(
                new (swf::MEMHINT_DEFAULT) swfrt::edit_text_character_def(&owner, width, 20));
            def->m_text_height = static_cast<float>(height);
            def->m_multiline = flags & 1;
            def->m_border = (flags & 4) ? 1 : 0;
            swfrt::smart_ptr<swfrt::edit_text_character> field(
                new (swf::MEMHINT_DEFAULT) swfrt::edit_text_character(&owner, nullptr, def.get_ptr(), 0));
            field->m_alignment = alignment;
            field->set_text(text, true);
            check_extent(*field);
            field->display();
            if (flags & 2) {
                field->on_event(swfrt::event_id(swfrt::event_id::SETFOCUS));
                for (uint8_t key : {37, 8, 65, 46, 36, 195, 13})
                    field->on_event(swfrt::event_id(swfrt::event_id::KEY_PRESS, key));
                check_extent(*field);
                field->display();
            }
        }
        swfrt::set_render_handler(nullptr);
    });
    return 0;
}
