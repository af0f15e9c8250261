#pragma once
// The package objects: "flash" holds "geom" (Point, Matrix, Transform,
// ColorTransform) and "Events". Plain objects with hidden members.
namespace swfrt {

class as_object;
class player;

as_object* flash_init(player* owner);
as_object* geom_init(player* owner);

} // namespace swfrt
