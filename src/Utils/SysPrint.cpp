/*
 * Both bodies are empty; callers still evaluate the arguments they pass.
 */
#include "Utils/SysPrint.h"

namespace sys {

void print(const char*, ...)
{
}

void println(const char*, ...)
{
}

} // namespace sys
