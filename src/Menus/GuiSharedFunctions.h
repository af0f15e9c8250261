#pragma once
// Small functions the menus share: the text ids of a building type, the GUI
// sounds, and the HTML tag stripper.
#include <cstdint>
#include <string>

// Id 2162, one past the last string id, stands for no text.
inline constexpr int kNoText = 2162;

// Caption and description text ids of a building type for a race (0 Roman,
// 1 Viking, 2 Maya; any other race takes the Roman texts).
void GetGuiHouseString(int race, int type, int& caption, int& description);
// Plays GUI sound 0 to 8 through the sound manager; others play nothing.
void PlayGuiSound(int index);
// The sound id of a GUI sound, or -1.
int GuiSoundId(int index);
// The text without its tags; an unterminated tag and what follows it go.
std::string StripHTMLTags(const std::string& text);
// A GUI input message (a logic record of the type, with the sender byte)
// and a GUI event, sent at once through the event engine; nothing without one.
void SendGuiInput(uint32_t type, uint32_t wparam = 0, uint32_t lparam = 0, uint8_t sender = 0);
void SendGuiEvent(uint32_t type, uint32_t wparam = 0, uint32_t lparam = 0);
