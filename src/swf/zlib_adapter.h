#pragma once
// The inflating stream: a vx_file that inflates a zlib stream read from
// another vx_file, with seek (a backward seek inflates again from the start).
namespace swfrt {

class vx_file;

namespace zlib_adapter {

// The source must stand at the first byte of the zlib stream. Destroying the
// result leaves the source right after the compressed data, not closed.
vx_file* make_inflater(vx_file* source);

} // namespace zlib_adapter
} // namespace swfrt
