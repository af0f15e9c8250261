#pragma once
// The data folder: the folder of the executable, base of every data, save
// and settings path.

namespace platform {

// Takes the folder from the executable's path (argv[0]): everything up to
// and including the last "/" found scanning back from the end down to the
// second character; empty when there is none (a path whose only "/" is its
// first character included), so names are then relative to the working folder.
// The library's save folder (CSaveFolder) becomes the folder's "Save".
void SetDataFolderFromExecutable(const char* executablePath);
// The folder as set, "" before it is set or after ClearDataFolder.
const char* GetDataFolder();
void ClearDataFolder();

} // namespace platform

// The data folder followed by name, in one buffer of 250 bytes that the next
// call overwrites: copy it or use it at once. A result that would not fit
// (or a null name) is refused with a trace line and gives "", which no file
// opens.
const char* GetFileNameWrite(const char* name);
