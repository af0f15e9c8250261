#pragma once
// remove_object_2: the frame action of a RemoveObject tag (character id and
// depth) or a RemoveObject2 tag (depth only).
#include "swf/execute_tag.h"

namespace swfrt {

class stream;

class remove_object_2 : public execute_tag {
public:
    remove_object_2() = default;
    ~remove_object_2() override = default;

    void read(stream* in, int tag_code);
    void execute(character* target) override;
    void execute_state(character* target) override { execute(target); }
    // Puts back what the last earlier place tag of the depth placed.
    void execute_state_reverse(character* target, int frame) override;
    bool is_remove_tag() const override { return true; }
    int get_depth() const override { return m_depth; }
    int get_character_id() const { return m_id; }

private:
    int m_depth = -1;
    int m_id = -1;  // -1: any
};

} // namespace swfrt
