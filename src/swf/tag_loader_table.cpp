#include "swf/tag_loader_table.h"

#include "swf/container_hash.h"

namespace swfrt {

namespace {

hash<int, tag_loader>& tag_loaders()
{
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

int get_tag_loader_count()
{
    return tag_loaders().size();
}

} // namespace swfrt
