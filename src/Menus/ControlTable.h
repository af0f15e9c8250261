#pragma once
// The GUI controls the logic and the tutorial scripts address by number:
// each has an id (its index), a define name and the dotted path of its clip
// in the menu movie. Record 0 names no control.
struct SControlType {
    int id;
    const char* name;
    const char* path;
};

inline constexpr int kControlCount = 172;
extern const SControlType s_sControlTypes[kControlCount];

// The id of the control at exactly that path, or -1.
int ScriptGetButtonId(const char* path);

// The id, define name and path of a row; false outside the table.
bool ControlTypeRow(int row, int& id, const char*& name, const char*& path);
