#pragma once
// The define name of a building type, good, Homling type, animal kind, text
// id or sound id: the reverse of the define registry. Out of range (also any
// negative value) the answer is the one shared text "<INVALID>".
class CJ6DefineNames {
public:
    static const char* GetBuildingName(int type);   // 0 to 79
    static const char* GetGoodName(int good);       // 0 to 37
    static const char* GetHomlingName(int type);    // 0 to 60
    static const char* GetAnimalName(int kind);     // 0 to 16
    static const char* GetStringIDName(int id);     // 0 to 2161
    static const char* GetSoundName(int id);        // 0 to 96

    static constexpr char s_cInvalidDefineName[] = "<INVALID>";
};
