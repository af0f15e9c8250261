#pragma once
// The menus of a running game over the game's menu movie for the menu
// benchmarks: the game side faked, the HUD pushed, the goods records of a
// sector filled; a frame is update(16) and draw on Mesa's GLES 1.1
// (llvmpipe, 320 x 480 off screen) to glFinish.
#include <GLES/gl.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

#include "MenuBenchSupport.h"
#include "Menus/GUIManager.h"
#include "Menus/GuiMenus.h"
#include "Menus/GuiServices.h"
#include "baselib/EventTypes.h"
#include "baselib/Evn_Event.h"
#include "baselib/IEventEngine.h"
#include "defines/DefineArrays.h"
#include "guiswf/GuiManifest.h"
#include "guiswf/GuiSwfWriter.h"
#include "logic/InfoRecords.h"
#include "main/PlayerManager.h"
#include "platform/GLCallRecorder.h"
#include "platform/HeadlessGL.h"
#include "swf/character.h"
#include "swf/get_fontfile.h"
#include "swf/vx_timer.h"

namespace menubench {

inline int Define(const char* name)
{
    for (const SConfigTypeString& d : asGuiCmdTypeStrings)
        if (name && !std::strcmp(d.m_pszName, name))
            return d.m_iValue;
    return -1;
}

// The menus of a game: the HUD pushed, the records of a sector filled.
struct SGameMenus {
    SGameMenus()
    {
        if (!gl.IsValid())
            return;
        swfrt::vx_timer::set_systime_source(menubench::NoTime);
        swfrt::register_fontfile_callback(menubench::FontFile);
        if (!GuiSwf::WriteFile(GuiSwf::GameManifest(), path))
            return;
        SGuiServices& s = GuiServices();
        s.LoadTexture = nullptr;
        s.GetString = [](int) { return "Boards"; };
        s.GetDefineValue = Define;
        s.IsGameRunning = [] { return true; };
        s.IsTutorialGame = [] { return false; };
        s.SetMapInput = [](bool) {};
        s.InputState = [] { return 0; };
        s.Mana = [](int) { return 250; };
        CPlayerManager::m_iLocalPlayer = 0;
        CPlayerManager::m_cPlayerInfos[0].m_iRace = 1;
        for (int g = 1; g <= CGoodsStatisticInfo::kGoods; ++g)
            g_cGoodsStatisticInfo.m_aGoods[g - 1] = {g, 10 * g};
        g_cGoodsStatisticInfo.m_iSector = 1;
        ok = gui.LoadSWF(path.c_str());
        if (!ok)
            return;
        gui.Reset();
        gui.SetScreenOrientation(1);
        gui.ProcessLocalization();
        gui.ResetHud();
        gui.PushMenu(GUI_Hud::GetInstance());
        Frame();
    }
    ~SGameMenus()
    {
        std::remove(path.c_str());
        ResetGuiServices();
        swfrt::register_fontfile_callback(nullptr);
        swfrt::vx_timer::set_systime_source(nullptr);
    }
    void OpenGoodsOverview()
    {
        g_cGoodsStatisticInfo.m_iInfoKind = 32;
        CEvn_Event open(EventType::kOpenSideBar, 0, static_cast<uint32_t>(InfoRecords::HandleOf(&g_cGoodsStatisticInfo)));
        gui.OnEvent(open);
        Frame();
        strip = gui.GetMovie()->Find("Sidebar.GoodsOverview.Goods");
    }
    void Frame()
    {
        gui.update(16);
        gui.draw();
        glFinish();
    }
    // The draws of one frame.
    int Draws()
    {
        platform::CGLCallRecorder log;
        Frame();
        return static_cast<int>(log.DrawArraysCalls().size());
    }
    // The texel bytes one frame uploads.
    int UploadBytes()
    {
        platform::CGLCallRecorder log;
        Frame();
        int bytes = 0;
        for (const platform::CGLCallRecorder::SUpload& u : log.TexImages())
            bytes += u.width * u.height * (u.format == GL_ALPHA || u.format == GL_LUMINANCE ? 1 : 4);
        return bytes;
    }

    platform::CHeadlessGL gl;
    std::string path = "/tmp/homlings-bench-game-menus-" + std::to_string(::getpid()) + ".swf";
    IEventEngine engine;
    CGUIManager gui;
    bool ok = false;
    swfrt::character* strip = nullptr;
};

} // namespace menubench
