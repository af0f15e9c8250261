#pragma once
// A GUI manager over the game's menu movie written into a temporary folder,
// with an event engine whose handle records what the manager sends, and
// services that record textures, map input and the tutorial state.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Menus/GUIManager.h"
#include "Menus/GuiServices.h"
#include "baselib/Evn_Logic.h"
#include "baselib/IEventEngine.h"
#include "baselib/IEvn_Handle.h"
#include "support/TempDir.h"

// The clip of a control path. The side bar's controls live on the frame of
// their bar's record kind (the goods grids' on 14) and an order bar's on
// its list or detail page: the side bar is put there first.
swfrt::character* ShowControl(VazeziRU* movie, const char* path);

struct SSentEvent {
    uint32_t type;
    uint32_t wparam;
    uint32_t lparam;
    uint8_t sender = 0;  // a logic record's player byte
    bool ring = false;   // written straight into the logic ring
};

class CRecordingHandle : public IEvn_Handle {
public:
    bool OnEvent(CEvn_Event& event) override
    {
        const auto* logic = dynamic_cast<const CEvn_Logic*>(&event);
        sent.push_back({event.m_uiType, event.m_uiWParam, event.m_uiLParam, logic ? logic->m_ucPlayer : uint8_t(0)});
        return false;
    }
    std::vector<SSentEvent> sent;
};

class CGuiManagerFixture {
public:
    explicit CGuiManagerFixture(const std::string& manifest = std::string());
    ~CGuiManagerFixture();

    // Touch events of touch 0 at screen pixels.
    bool Touch(uint32_t type, int x, int y, uint32_t touch = 0);
    swfrt::character* Clip(const char* path);
    // Whether the clip is on the label's frame or the stop frame after it.
    bool OnLabel(const char* path, const char* label);
    // The text of the text field at the path; "?" for none.
    std::string TextOf(const char* path);

    TempDir dir;
    std::unique_ptr<IEventEngine> engine;
    CRecordingHandle recorder;
    std::unique_ptr<CGUIManager> gui;
    bool loaded = false;

    // What the services saw.
    static std::map<std::string, int> s_mLoadedTextures;  // path -> GL name
    static std::set<std::string> s_sFailingTextures;
    static bool s_bGameRunning;
    static bool s_bTutorial;
    static int s_iMapInput;
    static int s_iNextGlName;
};
