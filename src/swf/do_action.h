#pragma once
// do_action: the frame action of a DoAction or DoInitAction tag. Reaching
// its frame queues its buffer on the clip, to run after the frame's
// display-list changes; rebuilding a frame while seeking queues nothing.
#include "swf/action_buffer.h"
#include "swf/execute_tag.h"

namespace swfrt {

class movie_definition_sub;
class stream;

class do_action : public execute_tag {
public:
    void read(stream* in) { m_buffer.read(in); }
    void execute(character* target) override;
    bool is_action_tag() const override { return true; }
    int get_action_offset() const override { return m_buffer.get_first_action_offset(); }
    const action_buffer& get_buffer() const { return m_buffer; }

private:
    action_buffer m_buffer;
};

// Tag 12: a frame script of the timeline being loaded.
void do_action_loader(stream* in, int tag_code, movie_definition_sub* def);
// Tag 59: the script run once when the frame of a sprite's definition is
// first reached.
void do_init_action_loader(stream* in, int tag_code, movie_definition_sub* def);

} // namespace swfrt
