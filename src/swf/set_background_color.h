#pragma once
// set_background_color: the frame action of a SetBackgroundColor tag.
#include "swf/execute_tag.h"
#include "swf/swfrt_types.h"

namespace swfrt {

class stream;

class set_background_color : public execute_tag {
public:
    set_background_color() = default;
    ~set_background_color() override = default;

    // Red, green and blue; alpha stays 255 until executed.
    void read(stream* in);
    // Keeps the target's current background alpha.
    void execute(character* target) override;
    void execute_state(character* target) override { execute(target); }
    const rgba& get_color() const { return m_color; }

private:
    rgba m_color;
};

} // namespace swfrt
