#pragma once
// The file functions through which the runtime opens and reads files by name.
// The application shell installs its own; until then plain files are used.
namespace swfrt {

struct file_hooks {
    // Returns the stream handle, or null when the file cannot be opened.
    void* (*open)(const char* name, const char* mode);
    int (*read)(void* buffer, int count, void* handle);
    int (*write)(const void* data, int count, void* handle);
    // Absolute seek; 0, or 4 when it fails.
    int (*seek)(int offset, void* handle);
    // 0, or 4 when it fails.
    int (*seek_to_end)(void* handle);
    int (*tell)(const void* handle);
    bool (*get_eof)(void* handle);
    // 0, or 5 when closing fails.
    int (*close)(void* handle);
};

// Hooks over the system library's buffered files.
const file_hooks& default_file_hooks();
// Installs hooks for every named vx_file opened afterwards; a hooks record
// with a null open function restores the defaults.
void set_file_hooks(const file_hooks& hooks);
const file_hooks& get_file_hooks();

} // namespace swfrt
