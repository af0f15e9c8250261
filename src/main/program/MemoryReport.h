#pragma once
// What the program holds in memory, for the check mode's end: the peak and
// present resident size with their anonymous and file-backed parts, the
// heap in use and kept free, the tracked allocator's categories, the block
// pools and the largest mappings. Lines on standard output:
//   memory peak_kib P rss_kib R anon_kib A file_kib F
//   memory heap_in_use_kib U heap_free_kib K
//   memory game_kib G swf_kib S texture_kib T
//   pool <class> object <bytes> chunks <n> kib <k>      (largest first)
//   mapping <path> rss_kib <k> anon_kib <a>              (largest first)
// A measurement of the machine that nothing in the game reads.
#include <cstdio>

void PrintMemoryReport(FILE* out);
