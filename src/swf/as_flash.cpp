/*
 * Assembles the package tree that scripts reach through "flash". The two package objects are
 * created at once, but the class constructors under "geom" wait until that object is first used.
 */
#include "swf/as_flash.h"

#include "swf/as_color_transform.h"
#include "swf/as_event.h"
#include "swf/as_matrix.h"
#include "swf/as_point.h"
#include "swf/as_transform.h"

namespace swfrt {

as_object* flash_init(player* owner)
{
    as_object* flash = new (swf::MEMHINT_DEFAULT) as_object(owner);
    flash->builtin_member("geom", as_value(geom_init(owner)));
    flash->builtin_member("Events", as_value(event_init(owner)));
    return flash;
}

namespace {

void fill_geom(as_object& geom)
{
    geom.add_fresh_member("Point", as_value(as_global_point_ctor));
    geom.add_fresh_member("Matrix", as_value(as_global_matrix_ctor));
    geom.add_fresh_member("Transform", as_value(as_global_transform_ctor));
    geom.add_fresh_member("ColorTransform", as_value(as_global_color_transform_ctor));
}

} // namespace

as_object* geom_init(player* owner)
{
    as_object* geom = new (swf::MEMHINT_DEFAULT) as_object(owner);
    // Only the fill routine is registered here; fill_geom then adds the four constructors, so
    // unused geometry classes cost no members.
    geom->fill_members_on_first_use(fill_geom);
    return geom;
}

} // namespace swfrt
