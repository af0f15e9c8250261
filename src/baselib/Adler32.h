#pragma once
// Adler-32 checksum of the zlib format. Start with 1, or continue with the
// result over the preceding bytes; a null pointer returns the running value.

unsigned int Adler32(const void* data, unsigned int length, unsigned int adler);
