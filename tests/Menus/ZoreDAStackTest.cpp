// The menu stack: pushes, switches and pops with the root clips' labels.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "MenuMovieFixture.h"
#include "swf/character.h"

namespace {

// Pushes, switches and pops menus whose states write each callback into one shared log, then
// compares that log, the states' status and the clips' visibility. The fixture registers a state
// for each of the four root clips before a test names a menu. Tests clear the log after their
// setup pushes, so that the expected list holds the callbacks of the step in question. Root H has
// its own show and hide labels, which makes it behave differently from the others when it is
// covered.
const char kManifest[] = R"(root A
clip A.btnInA
root B
root H labels=show,hide
root D
)";

struct CRecordingState : ZoreDA::State {
    CRecordingState(const char* name, std::vector<std::string>& log) : m_rLog(log)
    {
        // Copies at most one byte less than the array holds, so a longer name is cut and the last
        // byte is not written.
        std::strncpy(m_szName, name, sizeof m_szName - 1);
    }
    void Note(const char* what) { m_rLog.push_back(std::string(m_szName) + "." + what); }
    void Show() override { Note("Show"); }
    void Hide() override
    {
        Note("Hide");
        if (ZoreDA* movie = m_pPopOnHide) {
            // Cleared before the pop, so this state pops once even if PopMenu leads back into its
            // Hide.
            m_pPopOnHide = nullptr;
            movie->PopMenu();
        }
    }
    void GotFocus() override { Note("GotFocus"); }
    void LostFocus() override { Note("LostFocus"); }
    void OnEvent(VazeziRU::Event&) override { Note("OnEvent"); }
    // One log shared by all states, which keeps callbacks of different menus in the order they
    // happened.
    std::vector<std::string>& m_rLog;
    ZoreDA* m_pPopOnHide = nullptr;  // a Hide that pops the next menu itself
};

struct StackFixture : CMenuMovieFixture {
    StackFixture() : CMenuMovieFixture(kManifest), a("A", log), b("B", log), h("H", log), d("D", log)
    {
        // The casts give the braced list a single element type, without which the loop's list
        // could not be deduced.
        for (ZoreDA::State* s : {static_cast<ZoreDA::State*>(&a), static_cast<ZoreDA::State*>(&b),
                                 static_cast<ZoreDA::State*>(&h), static_cast<ZoreDA::State*>(&d)})
            menus->RegisterState(s);
    }
    // Declared ahead of the states, so it is built before them and outlives them.
    std::vector<std::string> log;
    CRecordingState a, b, h, d;
};

using Log = std::vector<std::string>;

TEST(ZoreDAStack, PushOverFocusOutAndPop)
{
    StackFixture f;
    f.menus->PushMenu("A");
    f.log.clear();
    f.menus->PushMenu("B");
    // A loses focus but gets no Hide: a covered menu without a hide label stays visible
    // underneath.
    EXPECT_EQ(f.log, (Log{"A.LostFocus", "B.Show", "B.GotFocus"}));
    EXPECT_EQ(f.a.m_iStatus, ZoreDA::COVERED);
    EXPECT_TRUE(f.a.m_pClip->get_visible());
    EXPECT_EQ(f.b.m_iStatus, ZoreDA::SHOWN);
    f.log.clear();
    f.menus->PopMenu();
    EXPECT_EQ(f.log, (Log{"B.LostFocus", "B.Hide", "A.GotFocus"}));
    EXPECT_EQ(f.b.m_iStatus, ZoreDA::HIDDEN);
    EXPECT_EQ(f.a.m_iStatus, ZoreDA::ON_TOP_AGAIN);
    EXPECT_EQ(f.a.m_pClip->get_current_frame(), 4);  // "focus_in"
}

TEST(ZoreDAStack, CoveredMenuWithOnlyHideVanishesWhenItsAnimationStops)
{
    StackFixture f;
    f.menus->PushMenu("H");
    f.menus->PushMenu("B");
    // The status turns HIDDEN during the push itself, while the clip stays visible until its
    // animation has stopped.
    EXPECT_EQ(f.h.m_iStatus, ZoreDA::HIDDEN);
    EXPECT_TRUE(f.h.m_pClip->get_visible());
    f.menus->Update(40, true);  // the "hide" animation reaches its stop
    f.menus->Update(40, true);
    EXPECT_FALSE(f.h.m_pClip->get_visible());
}

TEST(ZoreDAStack, SwitchReplacesTheTopAndPopAllHidesTopDown)
{
    StackFixture f;
    f.menus->SwitchMenu("A");  // an empty stack: a push
    f.menus->PushMenu("B");
    f.menus->SwitchMenu("D");
    // The stack was A, B; the switch takes B off and puts D in its place, leaving A untouched
    // below.
    ASSERT_EQ(f.menus->GetStack().size(), 2u);
    EXPECT_EQ(f.menus->GetStack()[0], &f.a);
    EXPECT_EQ(f.menus->GetStack()[1], &f.d);
    EXPECT_EQ(f.b.m_iStatus, ZoreDA::HIDDEN);
    f.menus->PushMenu("B");
    f.log.clear();
    f.menus->PopAll();
    // PopAll gives Hide calls alone, with no focus callbacks for the menus uncovered on the way.
    EXPECT_EQ(f.log, (Log{"B.Hide", "D.Hide", "A.Hide"}));
    EXPECT_TRUE(f.menus->GetStack().empty());
    EXPECT_EQ(f.menus->GetContext(), f.menus->GetFlashRoot());
}

// A menu whose Hide pops the menu now on top (as the saving screen's does
// when it resumes the game and the pause menu goes): each menu is hidden
// once, in order, and the stack keeps the rest.
TEST(ZoreDAStack, AHideThatPopsTakesTheNextMenuOnceAndHidesIt)
{
    StackFixture f;
    f.d.m_pPopOnHide = f.menus.get();
    f.menus->PushMenu("A");
    f.menus->PushMenu("B");
    f.menus->PushMenu("D");
    f.log.clear();
    f.menus->PopMenu();
    // D's Hide runs the inner pop, which takes B off and gives A focus; then the outer pop
    // finishes and gives A focus again. That B goes next shows that D had already left the stack
    // when its Hide was called.
    EXPECT_EQ(f.log, (Log{"D.LostFocus", "D.Hide", "B.LostFocus", "B.Hide", "A.GotFocus", "A.GotFocus"}));
    ASSERT_EQ(f.menus->GetStack().size(), 1u);
    EXPECT_EQ(f.menus->GetStack()[0], &f.a);
    EXPECT_EQ(f.b.m_iStatus, ZoreDA::HIDDEN);
}

TEST(ZoreDAStack, EventsReachTheMenuWhoseClipHoldsTheirCharacter)
{
    StackFixture f;
    f.menus->PushMenu("A");
    f.menus->PushMenu("B");
    f.log.clear();
    // A is covered by B, yet gets the event because the character lies in A's clip.
    VazeziRU::Event inA;
    inA.character = f.menus->Find("A.btnInA", f.menus->GetFlashRoot());
    inA.handled = true;
    f.menus->SendEvent(inA);
    // D was registered but not pushed, so no menu on the stack holds this character and the top
    // one, B, gets the event.
    VazeziRU::Event outside;
    outside.character = f.d.m_pClip.get_ptr();
    outside.handled = true;
    f.menus->SendEvent(outside);
    EXPECT_EQ(f.log, (Log{"A.OnEvent", "B.OnEvent"}));
}

TEST(ZoreDAStack, UnknownNamesAndEmptyPopsDoNothing)
{
    StackFixture f;
    f.menus->PopMenu();
    f.menus->PushMenu("Nobody");
    EXPECT_TRUE(f.menus->GetStack().empty());
    EXPECT_TRUE(f.log.empty());
}

} // namespace
