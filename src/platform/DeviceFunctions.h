#pragma once
// Platform services that the menus, the HUD and the shell ask of the device:
// on this machine most of them have nothing to do.
#include <cstddef>

// The version text of the application bundle, "1.1.1".
const char* GetBundleVersion();

// Writes the save folder, the data folder followed by "Save" (no trailing
// "/"), into buffer. False, with "" in the buffer, when it does not fit.
bool GetSaveFilePath(char* buffer, size_t size);
// Creates the save folder when it is missing; true when it exists as a folder.
bool EnsureSaveFolder();

// Deletes a file with the system's remove and returns its result (0 on success).
int RemoveFile(const char* path);

// Turns the status bar: always to orientation 3, whatever the game's.
void SetStatusBarOrientation(int orientation);

// Writes "en" and its terminating zero: 3 bytes.
void GetDeviceLang(char* buffer);

// Links GL extension entry points; GLES 1.1 here has them all.
void LinkOES2EXT();

// Services of other devices, with nothing to do on this one.
void ShowStatusBar(bool show);
void MPPlaylistCreateLabels(int, int, int, int, int, int);
void MPPlaylistSetLabelPosition(int, int, int);
void MPPlaylistSetLabelText(int, const char*);
void MPPlaylistDestroyLabels();
void MPCreateTitleLabel(int, int, int, int, int);
void MPSetTitleLabelText(const char*);
void MPSetTitleLabelPosition(int, int);
void MPDestroyTitleLabel();
void MPSetTitleLabelVisible(bool);
void CreateActivityIndicator(int, int, int);
void DestroyActivityIndicator();
