#pragma once
// Installs a recording render handler for the length of a scope.
#include "swf/render_handler.h"
#include "swfhost/RecordingRenderHandler.h"

namespace swfrt_test {

struct recording_handler_scope {
    recording_handler_scope() : m_saved(swfrt::get_render_handler()) { swfrt::set_render_handler(&handler); }
    ~recording_handler_scope() { swfrt::set_render_handler(m_saved); }
    CRecordingRenderHandler handler;

private:
    swfrt::render_handler* m_saved;
};

} // namespace swfrt_test
