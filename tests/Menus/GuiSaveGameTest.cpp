// Chunk 138 through a real game save: the GUI manager's tutorial marks and
// the disabled-control set go into a save of the running game and come
// back when the main menu loads it.
#include <gtest/gtest.h>

#include <string>

#include "GameTestSupport.h"
#include "Menus/GUIManager.h"
#include "Menus/GuiTutorialMarks.h"
#include "baselib/ChunkTypes.h"
#include "baselib/EventTypes.h"
#include "baselib/Evn_Event.h"
#include "guiswf/GuiManifest.h"
#include "guiswf/GuiSwfWriter.h"
#include "main/SaveGameParticipants.h"
#include "main/States/StateGame.h"
#include "support/TempDir.h"

namespace {

using namespace EventType;

class GuiSaveGame : public GameTest {
protected:
    GuiSaveGame() : m_tSaved(SaveGameParticipants())
    {
        // The program's owner of chunk 138.
        InstallMenusSubsystem();
        const std::string path = m_cDir.Write("GUI.swf", GuiSwf::BuildOrThrow(GuiSwf::GameManifest()).bytes);
        m_bLoaded = m_cGui.LoadSWF(path.c_str());
    }
    ~GuiSaveGame() override
    {
        SaveGameParticipants() = m_tSaved;
        s_cTutorialGuiDisabledControls = STutorialControlSet();
    }

    bool Gui(uint32_t type, uint32_t w, uint32_t l)
    {
        CEvn_Event e(type, w, l);
        return m_cGui.OnEvent(e);
    }

    SaveGameParticipantTable m_tSaved;
    TempDir m_cDir;
    CGUIManager m_cGui;
    bool m_bLoaded = false;
};

TEST_F(GuiSaveGame, TutorialMarksAndDisabledControlsComeBackFromTheSave)
{
    ASSERT_TRUE(m_bLoaded);
    ASSERT_EQ(CGUIManager::Instance(), &m_cGui);
    StartRunning();
    ASSERT_TRUE(Gui(kTutorialMessage, 818, 0));
    ASSERT_TRUE(Gui(kTutorialMarkedButton, 3, 0));
    ASSERT_TRUE(Gui(kTutorialRedArrow, 1, 1));  // control 1, shown
    const std::string arrow = m_cGui.GetMarks().m_sSavedRedArrowPath;
    ASSERT_FALSE(arrow.empty());
    s_cTutorialGuiDisabledControls = STutorialControlSet();
    s_cTutorialGuiDisabledControls.Set(48, true);
    s_cTutorialGuiDisabledControls.Set(171, true);
    const STutorialControlSet disabled = s_cTutorialGuiDisabledControls;
    ASSERT_EQ(SaveInto("0"), CStateGame::kTextSaved);

    // Another state meanwhile: the load must bring the saved one back.
    m_cGui.ClearSavedVars();
    s_cTutorialGuiDisabledControls = STutorialControlSet();
    s_cTutorialGuiDisabledControls.Set(5, true);
    ASSERT_TRUE(Load(SlotPath("0")));
    EXPECT_EQ(m_cGui.GetMarks().m_iSavedMessage, 818);
    EXPECT_EQ(m_cGui.GetMarks().m_iSavedMarkedButton, 3);
    EXPECT_EQ(m_cGui.GetMarks().m_sSavedRedArrowPath, arrow);
    EXPECT_TRUE(s_cTutorialGuiDisabledControls == disabled);
}

} // namespace
