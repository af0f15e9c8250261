// DoABC (tag 82): flags, a name and one ActionScript 3 block.
#include "swf/abc_def.h"
#include "swf/movie_definition.h"
#include "swf/swfrt_log.h"
#include "swf/swfrt_stream.h"
#include "swf/tag_loaders.h"

namespace swfrt {

void do_abc_loader(stream* in, int, movie_definition_sub* def)
{
    in->read_u32();  // flags
    vx_string name;
    in->read_string(&name);
    smart_ptr<abc_def> block(new (swf::MEMHINT_DEFAULT) abc_def(def->get_player()));
    if (!block->read(in, def))
        log_error("abc: block '%s' is cut short; what was read is kept\n", name.c_str());
    def->set_abc(block.get_ptr());
}

} // namespace swfrt
