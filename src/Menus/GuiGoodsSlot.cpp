/*
 * Uses the good's number directly as the frame of the "Goods" clip, so good 3 shows frame 3.
 */
#include "Menus/GuiGoodsSlot.h"

#include "swf/character.h"

using swfrt::character;

bool FillGoodsSlot(VazeziRU* movie, character* box, const char* name, int good, const char* amount, int colour)
{
    character* slot = movie->Find(name, box);
    if (!slot)
        return false;
    if (good < 1) {
        slot->set_visible(false);
        return true;
    }
    // An earlier call with no good may have hidden this slot, so it is shown again.
    slot->set_visible(true);
    movie->GotoFrame(movie->Find("Goods", slot), good, false);
    character* text = movie->Find("text", slot);
    movie->SetText(text, amount, false);
    if (colour)
        movie->SetColorTransform(text, 0, static_cast<unsigned>(colour));
    return true;
}
