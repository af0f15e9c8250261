#pragma once
// Byte-code helpers of the AVM2 side: the variable-length integers of the
// ABC format and the table of instruction descriptions that a disassembler
// would fill (nothing fills it; the shutdown empties it).
#include <cstdint>

namespace swfrt {

// Decodes one unsigned value of 7 bits per byte, lowest group first, bit 7
// set while another byte follows; the bytes it took, 1 to 5 (bits beyond
// 32 are lost).
int read_vu30(int& result, const unsigned char* in);
// The same, never reading at or beyond end: a value cut short takes the
// bytes that are there.
int read_vu30(int& result, const unsigned char* in, const unsigned char* end);

// Empties the instruction descriptions and frees their storage.
void clear_disasm();
// Entries in the table (0 at run time).
int get_disasm_size();

} // namespace swfrt
