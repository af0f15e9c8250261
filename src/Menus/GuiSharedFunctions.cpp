/*
 * Gives the menus their shared helpers: house texts, button sounds, tag stripping and the sending
 * of messages. The lookups work on constant tables and answer kNoText or -1 for input out of
 * range. Sounds and messages are dropped silently while their engine does not exist.
 */
#include "Menus/GuiSharedFunctions.h"

#include "baselib/Evn_Event.h"
#include "baselib/Evn_Logic.h"
#include "baselib/IEventEngine.h"

#include "main/ISoundManager.h"

namespace {

// Rows 0 and 1 stand as the sound table has them: button-up plays the main
// button's down sound, button-down its up sound.
const int s_guiSounds[9] = {8, 9, 11, 10, 76, 77, 78, 6, 5};

struct SHouseText {
    int caption;
    int description;
};

// By building type 0 to 79 for the Roman race; the race rows follow.
const SHouseText kHouseTexts[80] = {
    {kNoText, kNoText}, {194, 102}, {231, 99},  {213, 133}, {210, 101}, {198, 130}, {232, 110}, {223, 140},
    {237, 119},         {196, 111}, {240, 108}, {227, 113}, {212, 98},  {233, 95},  {209, 127}, {222, 105},
    {229, 104},         {235, 103}, {207, 106}, {228, 112}, {221, 115}, {203, 128}, {197, 131}, {199, 129},
    {239, 126},         {234, 109}, {239, 126}, {224, 139}, {241, 107}, {kNoText, kNoText}, {220, 100},
    {211, 125},         {225, 142}, {219, 135}, {208, 134}, {195, 132}, {242, 94},  {204, 120}, {238, 114},
    {218, 118},         {214, 124}, {215, 123}, {216, 122}, {205, 117}, {206, 116}, {201, 141}, {200, 138},
    {202, 136},         {236, 137}, {kNoText, kNoText}, {kNoText, kNoText}, {kNoText, kNoText},
    {225, 142},         {225, 142}, {225, 142}, {225, 142}, {225, 142}, {225, 142}, {211, 125}, {211, 125},
    {211, 125},         {211, 125}, {211, 125}, {211, 125}, {244, 150}, {245, 151}, {246, 152}, {247, 153},
    {248, 154},         {249, 155}, {250, 156}, {251, 157}, {252, 158}, {253, 159}, {254, 160}, {255, 161},
    {211, 125},         {211, 125}, {225, 142}, {225, 142},
};

constexpr int kAnimalRanch = 12;
constexpr int kAmmoMakerHut = 28;
constexpr int kFirstEyecatcher = 64;
constexpr int kLastEyecatcher = 75;

} // namespace

void GetGuiHouseString(int race, int type, int& caption, int& description)
{
    // Both outputs are set first, so a type out of range leaves kNoText rather than the caller's
    // old values.
    caption = description = kNoText;
    if (type < 1 || type > 79)
        return;
    SHouseText t = kHouseTexts[type];
    if (type == kAnimalRanch && race == 1)
        t = {217, 97};
    else if (type == kAnimalRanch && race == 2)
        t = {230, 96};
    else if (type == kAmmoMakerHut && race == 2)
        t = {226, 121};
    else if (type >= kFirstEyecatcher && type <= kLastEyecatcher && (race == 1 || race == 2)) {
        // The eyecatchers of races 1 and 2 have consecutive ids. Type 70 gives n = 6, so race 1
        // gets caption 274 and description 180, race 2 gets 262 and 168. Other races keep the
        // table row, 250 and 156.
        const int n = type - kFirstEyecatcher;
        t = race == 1 ? SHouseText{268 + n, 174 + n} : SHouseText{256 + n, 162 + n};
    }
    caption = t.caption;
    description = t.description;
}

int GuiSoundId(int index)
{
    // The cast turns a negative index into a huge value, so one comparison refuses both ends.
    if (static_cast<unsigned>(index) > 8u)
        return -1;
    return s_guiSounds[index];
}

void PlayGuiSound(int index)
{
    const int id = GuiSoundId(index);
    if (id < 0 || !g_pSoundManager)
        return;
    g_pSoundManager->PlaySoundFX(id);
}

// Copies the runs between tags: "a<b>c" gives "ac". A '>' outside a tag is kept as text, and a '<'
// inside one is skipped.
std::string StripHTMLTags(const std::string& text)
{
    std::string result;
    bool inTag = false;
    size_t copyFrom = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (!inTag && text[i] == '<') {
            result.append(text, copyFrom, i - copyFrom);
            inTag = true;
        } else if (inTag && text[i] == '>') {
            inTag = false;
            copyFrom = i + 1;
        }
    }
    // A tag that is never closed swallows the rest, so "a<b" gives "a".
    if (!inTag)
        result.append(text, copyFrom, std::string::npos);
    return result;
}

// Wraps the values in a CEvn_Logic, while SendGuiEvent sends a CEvn_Event, which carries no
// sender.
void SendGuiInput(uint32_t type, uint32_t wparam, uint32_t lparam, uint8_t sender)
{
    if (g_pEvnEngine)
        g_pEvnEngine->SendAMessage(CEvn_Logic(type, wparam, lparam, sender));
}

void SendGuiEvent(uint32_t type, uint32_t wparam, uint32_t lparam)
{
    if (g_pEvnEngine)
        g_pEvnEngine->SendAMessage(CEvn_Event(type, wparam, lparam));
}
