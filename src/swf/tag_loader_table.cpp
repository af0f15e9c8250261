/*
 * Keeps one process-wide table from tag code to loader function and sends each tag to its entry.
 * Loaders must be registered before tags are dispatched.
 */
#include "swf/tag_loader_table.h"

#include "swf/container_hash.h"
#include "swf/movie_definition.h"
#include "swf/swfrt_log.h"

namespace swfrt {

namespace {

hash<int, tag_loader>& tag_loaders()
{
    // Built on first use, so it is ready even for a call made during static initialisation.
    static hash<int, tag_loader> s_tag_loaders;
    return s_tag_loaders;
}

} // namespace

void register_tag_loader(int tag_code, tag_loader loader)
{
    tag_loaders().add(tag_code, loader);
}

bool get_tag_loader(int tag_code, tag_loader* out)
{
    return tag_loaders().get(tag_code, out);
}

bool is_tag_loaders_initialized()
{
    hash<int, tag_loader>& table = tag_loaders();
    // 96 loaders stay below two thirds of 256 slots, so none grows it.
    if (table.slot_count() < 256)
        table.set_raw_capacity(256);
    return !table.is_empty();
}

void clears_tag_loaders()
{
    tag_loaders().clear();
}

void dispatch_tag(stream* in, int tag_code, movie_definition_sub* def)
{
    // Handled before the lookup, so a loader registered for code 1 is not reached from here.
    if (tag_code == 1) {
        def->show_frame();
        return;
    }
    tag_loader loader = nullptr;
    if (get_tag_loader(tag_code, &loader))
        loader(in, tag_code, def);
    else
        log_msg("*** no tag loader for type %d\n", tag_code);
}

int get_tag_loader_count()
{
    return tag_loaders().size();
}

} // namespace swfrt
