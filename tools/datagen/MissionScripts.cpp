/*
 * Builds Lua source text for the generated data folder and runs none of it. The three resource
 * scripts share one template that differs in its comment line and a scale factor, and the mission
 * script is one of two fixed texts. Each mission text defines its handlers first and then
 * register_functions, which passes them to reg_func and ties each to an event.
 */
#include "datagen/MissionScripts.h"

namespace datagen {

namespace {

// Goods near the start position, more for a larger kind.
std::string ResourceScript(const char* comment, int scale)
{
    // The scale is pasted in as digits, so the Lua side does the multiplication. give then splits
    // an amount into piles of at most 8: CreateStartResourcesMany at scale 2 asks for 24 * 2 = 48
    // boards and makes six AddPileEx calls.
    const std::string s = std::to_string(scale);
    return std::string("-- ") + comment + "\n" +
           "function give(x, y, good, n)\n"
           "  while n > 0 do\n"
           "    local k = min(n, 8)\n"
           "    Goods.AddPileEx(x, y, good, k)\n"
           "    n = n - k\n"
           "  end\n"
           "end\n"
           "function CreateStartResourcesFew(x, y, player)\n"
           "  give(x + 3, y + 3, Goods.BOARD, 8 * " + s + ") give(x + 3, y + 3, Goods.STONE, 8 * " + s + ")\n"
           "end\n"
           "function CreateStartResourcesMedium(x, y, player)\n"
           "  give(x + 3, y + 3, Goods.BOARD, 16 * " + s + ") give(x + 3, y + 3, Goods.STONE, 16 * " + s + ")\n"
           "  give(x + 3, y + 3, Goods.BREAD, 8 * " + s + ")\n"
           "end\n"
           "function CreateStartResourcesMany(x, y, player)\n"
           "  give(x + 3, y + 3, Goods.BOARD, 24 * " + s + ") give(x + 3, y + 3, Goods.STONE, 24 * " + s + ")\n"
           "  give(x + 3, y + 3, Goods.BREAD, 16 * " + s + ") give(x + 3, y + 3, Goods.FISH, 8 * " + s + ")\n"
           "end\n";
}

} // namespace

std::string StartResourcesScript()
{
    return ResourceScript("start goods of a human player", 1);
}

std::string StartResourcesAIScript()
{
    return ResourceScript("start goods of a computer player", 1);
}

std::string CheatResourcesScript()
{
    return ResourceScript("goods the cheat menu gives", 2);
}

std::string MissionScript(bool campaign)
{
    // HasPlayerLost is compared with 1 because in Lua the number 0 counts as true too.
    if (campaign)
        return R"(-- generated campaign mission: destroy the enemy's towers
function victory()
  Game.DefaultPlayersLostCheck()
  if Game.HasPlayerLost(2) == 1 then
    Game.DefaultGameEndCheck("TUT_TITLE_01", nil)
  end
end
function first()
  Game.ShowText("TUT_BRIEFING_01")
end
function register_functions()
  reg_func(victory) reg_func(first)
  request_event(victory, Events.VICTORY_CONDITION_CHECK)
  request_event(first, Events.FIRST_TICK_OF_NEW_OR_LOADED_GAME)
end
)";
    // Save1 starts at 0 when it is still nil and keeps a value it already has; once check sets it
    // to 1, Won is not called again.
    return R"(-- generated tutorial: build a woodcutter's hut
Vars.Save1 = Vars.Save1 or 0
function start()
  Tutorial.DisableControlsExcept(Control.BTN_BUILDINGS)
  Tutorial.ShowText("TUT_STORY_01")
end
function check()
  if Vars.Save1 == 0 and Buildings.Amount(Game.LocalPlayer(), Buildings.WOODCUTTERHUT, Buildings.ALL) > 0 then
    Vars.Save1 = 1
    Tutorial.EnableAllControls()
    Tutorial.Won()
  end
end
-- The tutorial decides its end itself: nobody loses for want of a tower.
function victory()
end
function register_functions()
  reg_func(start) reg_func(check) reg_func(victory)
  request_event(start, Events.FIRST_TICK_OF_NEW_GAME)
  request_event(check, Events.FIVE_TICKS)
  request_event(victory, Events.VICTORY_CONDITION_CHECK)
end
)";
}

} // namespace datagen
