#pragma once
// Plug-in library handle. It never loads code: the name comes from script
// text, so the handle stays null and every symbol lookup fails.
#include <cstddef>

#include "swf/container_string.h"
#include "swf/swfrt_alloc.h"

namespace swfrt {

class vx_loadlib {
public:
    // Prints "can't load shared library 'lib<name>.so'" and loads nothing.
    explicit vx_loadlib(const char* name);
    ~vx_loadlib() = default;
    vx_loadlib(const vx_loadlib&) = delete;
    vx_loadlib& operator=(const vx_loadlib&) = delete;

    void* get_function(const char* symbol) const;
    const vx_string& get_file_name() const { return m_file_name; }

    static void* operator new(std::size_t size) { return swf_alloc_checked(size); }
    static void* operator new(std::size_t size, swf::MemHint hint) { return swf_alloc_checked(size, hint); }
    static void operator delete(void* block) { swf_free(block); }
    static void operator delete(void* block, swf::MemHint) { swf_free(block); }

private:
    void* m_handle = nullptr;
    vx_string m_file_name;
};

} // namespace swfrt
