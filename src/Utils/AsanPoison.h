#pragma once
// Marks memory that the program holds but must not touch (blocks kept for
// reuse) so that AddressSanitizer reports any access; no-ops otherwise.
// g++ names AddressSanitizer with a macro, clang (before 17) only as a feature.
#if defined(__SANITIZE_ADDRESS__)
#define HOMLINGS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HOMLINGS_ASAN 1
#endif
#endif

#if defined(HOMLINGS_ASAN)
#include <sanitizer/asan_interface.h>
#define HOMLINGS_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define HOMLINGS_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define HOMLINGS_POISON(p, n) static_cast<void>(0)
#define HOMLINGS_UNPOISON(p, n) static_cast<void>(0)
#endif
