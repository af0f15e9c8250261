/*
 * Checks a script of taps, drags, waits and screenshots that is played against numbered passes.
 * Parsing comes first and fills the script; the helper then calls AfterPass once per pass with the
 * name of the top menu and joins the returned actions into one string. Comparing that string
 * checks the kind, the order and the pass of the actions at once. Waits that run out and
 * unreadable texts are covered separately, through the script's error state and its emptiness.
 */
#include "main/TapScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs the script for the passes, with the menu on top per pass (the last
// one stays), and writes what it did as "pass:action" words.
std::string Play(CTapScript& script, int passes, const std::vector<std::string>& tops)
{
    std::string out;
    for (int pass = 1; pass <= passes; ++pass) {
        // Passes beyond the list reuse its last name: with three names, passes 4 to 6 still see
        // the third. The reference keeps the temporary string alive until the pass is done.
        const std::string& top = tops.empty() ? std::string() : tops[std::min<size_t>(pass - 1, tops.size() - 1)];
        for (const CTapScript::SAction& a : script.AfterPass(pass, top)) {
            // Indexed by the action kind, so these words must stay in the order of the
            // enumerators.
            static const char* const kKinds[] = {"press", "move", "release", "shot"};
            out += std::to_string(pass) + ":" + kKinds[a.kind];
            out += a.kind == CTapScript::SAction::kShot ? " " + a.file : " " + std::to_string(a.x) + "," + std::to_string(a.y);
            out += "; ";
        }
    }
    return out;
}

TEST(TapScript, StepsActInTheirPassesInOrder)
{
    // "frames 2" uses up passes 1 and 2, so the tap presses in pass 3. A shot takes no pass of its
    // own: the next press shares pass 5 with it. The drag to 40,80 moves in four quarters of 10,20
    // and releases one pass after the last. A wait without a limit stays unfinished but does not
    // count as failed.
    struct SCase {
        const char* script;
        int passes;
        std::vector<std::string> tops;
        const char* actions;
        bool finished;
    } cases[] = {
        // The older form: pressed after the pass, released after the next.
        {"3,10,20", 6, {}, "3:press 10,20; 4:release 10,20; ", true},
        {"3,10,20;5,1,2", 8, {}, "3:press 10,20; 4:release 10,20; 5:press 1,2; 6:release 1,2; ", true},
        // A wait ends when its menu is on top; what follows acts that pass.
        {"wait MenuMain; tap 5,6", 6, {"Logos", "Splash", "MenuMain"}, "3:press 5,6; 4:release 5,6; ", true},
        {"frames 2; tap 1,1; shot /a.ppm; tap 2,2", 8, {}, "3:press 1,1; 4:release 1,1; 5:shot /a.ppm; 5:press 2,2; 6:release 2,2; ", true},
        {"drag 0,0,40,80", 7, {}, "1:press 0,0; 2:move 10,20; 3:move 20,40; 4:move 30,60; 5:move 40,80; 6:release 40,80; ", true},
        {"shot x.ppm", 1, {}, "1:shot x.ppm; ", true},
        {"wait MenuMain", 5, {"Splash"}, "", false},
        {"", 2, {}, "", true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.script);
        CTapScript script;
        std::string error;
        ASSERT_TRUE(script.Parse(c.script, error)) << error;
        EXPECT_EQ(Play(script, c.passes, c.tops), c.actions);
        EXPECT_EQ(script.Finished(), c.finished);
        EXPECT_FALSE(script.Failed());
    }
}

TEST(TapScript, AWaitThatRunsOutFailsTheScriptAndStopsIt)
{
    CTapScript script;
    std::string error;
    // The limit is 3 passes and ten are played, so the empty result shows that the tap after the
    // failed wait is not carried out.
    ASSERT_TRUE(script.Parse("wait MenuHelp 3; tap 1,1", error));
    EXPECT_EQ(Play(script, 10, {"MenuInfo"}), "");
    EXPECT_TRUE(script.Failed());
    EXPECT_FALSE(script.Finished());
    // The error names both the awaited menu and the one found on top.
    EXPECT_NE(script.Error().find("MenuHelp"), std::string::npos);
    EXPECT_NE(script.Error().find("MenuInfo"), std::string::npos);
}

TEST(TapScript, TextThatIsNoScriptIsRefusedAndKeepsNothing)
{
    // Each text follows a valid "tap 1,1;". An empty script afterwards therefore proves that steps
    // read before the error are dropped too.
    for (const char* bad : {"tap", "tap 1", "tap 1,2,3", "tap -1,2", "drag 1,2,3", "wait", "wait Menu x", "wait Menu 0",
                            "frames", "frames -1", "shot", "0,1,2", "1,2", "jump 1,2", "tap 1,2x", "10,20,30,40"}) {
        SCOPED_TRACE(bad);
        CTapScript script;
        std::string error;
        EXPECT_FALSE(script.Parse(std::string("tap 1,1;") + bad, error));
        EXPECT_NE(error.find("cannot read"), std::string::npos);
        EXPECT_TRUE(script.Empty());
    }
}

} // namespace
