#pragma once
// Inflates a zlib stream read from the file underneath the bit stream,
// leaving the file just after the compressed data.
namespace swfrt {

class vx_file;

// Reads at most input_limit bytes; the number of bytes produced. Errors
// (and input that ends first) are logged; what was inflated stays.
int inflate_wrapper(vx_file* in, void* buffer, int buffer_bytes, int input_limit);

} // namespace swfrt
