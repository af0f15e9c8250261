#pragma once
// The Math object: the constants and functions, every member hidden and
// stored under a lower-case key (member names ignore case anyway).
namespace swfrt {

class as_object;
class player;

as_object* math_init(player* owner);

} // namespace swfrt
