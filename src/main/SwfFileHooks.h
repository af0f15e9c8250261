#pragma once
// The file functions of the SWF runtime's file object and its font choice,
// over the system library's buffered streams. The shell lies below the SWF
// runtime, so the code that links both installs them (the program's main:
// swfrt::set_file_hooks with these functions in the record's order).
//
// The movie names its files, so the hooks open only files under the data
// folder (no ".." steps), and for writing only files under its "Save"
// folder; anything else is refused like a missing file. The name, the mode
// and the handle must not be null: the program stops with an assertion.

// The stream of the file, or null when it cannot (or may not) be opened.
void* fs_open_func(const char* filename, const char* mode);
int fs_read_func(void* buffer, int length, void* appdata);
int fs_write_func(const void* data, int length, void* appdata);
// Clears the error and end-of-file state, then seeks from the start: 0, or 4.
int fs_seek_func(int offset, void* appdata);
int fs_seek_to_end_func(void* appdata);
int fs_tell_func(const void* appdata);
bool fs_get_eof_func(void* appdata);
// 0, or 5 when closing fails.
int fs_close_func(void* appdata);

// Whether the hooks would open path with mode.
bool SwfFileAllowed(const char* path, const char* mode);

// The data-folder path of the font file for a movie's font name: Japanese
// texts and "Komatuna" use komatuna.ttf, "Doris PP" doris.fnt, any other
// justus.ttf; bold and italic are not considered. False, with "" in the
// buffer, when the path does not fit bufferSize characters.
bool get_fontfile(const char* fontName, bool bold, bool italic, char* buffer, int bufferSize);
