/*
 * Shows the manual one page at a time, with m_iPage as the single state the commands change. Show
 * sets the race offsets for the pictures and starts at the first page; OnFSCommand moves the index
 * and then has UpdateCurrentPage bring the movie into line. Commands it doesn't know go to the
 * base class.
 */
#include "Menus/GUI_MenuHelp.h"

#include <strings.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "Menus/GUIManager.h"
#include "Menus/GUI_MenuInfo.h"
#include "Menus/GUI_MenuPause.h"
#include "Menus/GuiServices.h"
#include "main/PlayerManager.h"
#include "swf/as_value.h"
#include "swf/character.h"

namespace {

bool InGame()
{
    return GuiServices().IsGameRunning && GuiServices().IsGameRunning();
}

int LocalRace()
{
    const int player = CPlayerManager::m_iLocalPlayer;
    // Outside a game, or with a player or race out of range, race 0 is used, which makes all three
    // picture offsets 0.
    if (!InGame() || player < 0 || player >= CPlayerManager::kSlots)
        return 0;
    const int race = CPlayerManager::m_cPlayerInfos[player].m_iRace;
    return race >= 0 && race <= 3 ? race : 0;
}

// A page number of the movie (1-based, any sign) as a page index.
int PageOf(const char* text)
{
    // strtol sets errno on overflow but does not clear it, so an old error would otherwise be
    // taken for a huge page number.
    errno = 0;
    long n = std::strtol(text ? text : "", nullptr, 10);
    if (errno)
        n = n < 0 ? LONG_MIN : LONG_MAX;
    // Out-of-range numbers stop at the ends: "0" and "-4" give index 0, "7" gives 6 and "99" gives
    // 34.
    if (n < 1)
        return 0;
    if (n > GUI_MenuHelp::kPageCount)
        return GUI_MenuHelp::kPageCount - 1;
    return static_cast<int>(n) - 1;
}

} // namespace

GUI_MenuHelp::GUI_MenuHelp() : GUI_Base("MenuHelp") {}

GUI_MenuHelp* GUI_MenuHelp::GetInstance()
{
    static GUI_MenuHelp instance;
    return &instance;
}

void GUI_MenuHelp::Show()
{
    GUI_Base::Show();
    if (!m_bRegistered || !m_pClip)
        return;
    // The picture clips hold 61 units, 6 vehicles and 80 buildings a race.
    const int race = LocalRace();
    if (swfrt::as_object* global = m_pClip->get_global()) {
        // Race 2, for example, starts at picture 122 for units, 12 for vehicles and 160 for
        // buildings.
        global->set_member("_iRaceOffsetHomlings", swfrt::as_value(race * 61));
        global->set_member("_iRaceOffsetVehicles", swfrt::as_value(race * 6));
        global->set_member("_iRaceOffsetBuildings", swfrt::as_value(race * 80));
    }
    m_iPage = 0;
    UpdateCurrentPage();
}

void GUI_MenuHelp::UpdateCurrentPage()
{
    if (!m_bRegistered || !m_pOwner)
        return;
    swfrt::character* content = m_pOwner->Find("Content", m_pClip.get_ptr());
    // Frames count from 0 but clip names and the page display from 1: index 0 is frame 0, "page_1"
    // and "1 / 35". The page clip is looked up only after the frame is set.
    m_pOwner->GotoFrame(content, m_iPage, false);
    char name[16];
    std::snprintf(name, sizeof name, "page_%d", m_iPage + 1);
    swfrt::character* page = content ? m_pOwner->Find(name, content) : nullptr;
    ProcessLocalization(page);
    m_pOwner->FormatText(m_pOwner->Find("pagenum", m_pClip.get_ptr()), "%d / %d", m_iPage + 1, kPageCount);
}

void GUI_MenuHelp::OnFSCommand(const char* command, const char* args)
{
    if (!command) {
        GUI_Base::OnFSCommand(command, args);
        return;
    }
    if (!strcasecmp(command, "NextPage")) {
        // Wraps round: index 34 goes on to 0, and PrevPage goes from 0 back to 34.
        m_iPage = m_iPage + 1 >= kPageCount ? 0 : m_iPage + 1;
    } else if (!strcasecmp(command, "PrevPage")) {
        m_iPage = m_iPage <= 0 ? kPageCount - 1 : m_iPage - 1;
    } else if (!strcasecmp(command, "GoTo")) {
        m_iPage = PageOf(args);
    } else if (!strcasecmp(command, "Back")) {
        if (m_iPage != 0) {
            m_iPage = 0;
        } else {
            if (CGUIManager* gui = CGUIManager::Instance()) {
                // The target depends on whether a game is running now; the menu that opened the
                // help is not remembered.
                if (InGame())
                    gui->SwitchMenu(GUI_MenuPause::GetInstance());
                else
                    gui->SwitchMenu(GUI_MenuInfo::GetInstance());
            }
            // Leaves without UpdateCurrentPage, as another menu has taken the place of this one.
            return;
        }
    } else {
        GUI_Base::OnFSCommand(command, args);
        return;
    }
    UpdateCurrentPage();
}
