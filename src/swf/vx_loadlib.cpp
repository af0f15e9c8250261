/*
 * Composes a library file name for the failure message and the getter; no loading is attempted and
 * lookups return null.
 */
#include "swf/vx_loadlib.h"

#include <cstdio>

namespace swfrt {

vx_loadlib::vx_loadlib(const char* name) : m_handle(nullptr), m_file_name("lib")
{
    m_file_name += name;
    m_file_name += ".so";
    if (!m_handle)
        std::printf("can't load shared library '%s'\n", m_file_name.c_str());
}

void* vx_loadlib::get_function(const char*) const
{
    return nullptr;
}

} // namespace swfrt
