#pragma once
// Length of an open stdio file, leaving its position where it was. Lengths
// are 32-bit throughout the file layer: longer files give 0x7FFFFFFF, and a
// file whose end cannot be found gives 0.
#include <cstdio>

int StdioFileLength(std::FILE* file);
