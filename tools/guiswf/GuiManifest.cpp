/*
 * Builds the text that describes the game's menu movie, with a line per root, clip, text, field or
 * method, addressed by dotted paths. Fixed pages stand as string constants, while pages with many
 * similar parts come from small builders that write through an SLine or return a literal.
 * GameManifest joins them once, in an order that puts each root line ahead of the lines adding to
 * it, so a later section can add a button to a page an earlier one opened. Positions, frame
 * numbers and command arguments are worked out by hand and have to agree across sections.
 */
#include "GuiManifest.h"

#include <string>
#include <vector>

namespace GuiSwf {

namespace {

// A range such as {0..11} in a name stands for that many parts, and {n} is the part's number.
// Digits right after it are plain text: rect={n}0,0,10,28 puts button 11 at x 110, and {n}4 puts
// unit 3 at 34. A child's rect counts from its parent, so the text of MenuMain.btnPlay at 10,8
// lies inside the button. Dashes in a label list leave frames unnamed, which puts NONE on the
// fourth frame of HUD.ContextMenus.Buttons. PlayerPathScript taps fixed pixels of these pages, so
// a moved button needs its tap moved too.
const char* const kFrontEndAndHud = R"(# The menu movie of the game. Coordinates are movie pixels (480 x 320).
export texture0.pvr color=C04040
export texture1.pvr color=40C040
export texture2.pvr color=4040C0
export texture3.pvr color=C0C040
export texture4.pvr color=40C0C0
global _bIsTopBarOn 0
global _bIsMessagesOn 0

# Start-up: logos, then the splash screen whose tap opens the main menu.
root Logos color=102040
clip Logos.Logo rect=140,100,200,120 color=E0E0E0
root Splash color=305070
clip Splash.btnSplash rect=0,0,480,320 color=305070
text Splash.btnSplash define=MM_CONTINUE rect=160,280,160,16

# The main menu and the front-end menus it pushes. Every button carries its
# label and every page its heading, each a text of the string table.
root MenuMain color=1E5A32
clip MenuMain.Title rect=90,16,300,44 color=F0C040
text MenuMain.Title define=MM_GAME_NAME rect=20,12,260,20
clip MenuMain.btnPlay rect=140,80,200,36 color=C03030 cmd=PushMenu arg=MenuCampaign
clip MenuMain.btnLoad rect=140,124,200,36 color=3060C0 cmd=PushMenu arg=MenuLoad
clip MenuMain.btnOptions rect=140,168,200,36 color=C0A020 cmd=PushMenu arg=MenuOptions
clip MenuMain.btnInfo rect=140,212,200,36 color=A040C0 cmd=PushMenu arg=MenuInfo
clip MenuMain.btnCredits rect=140,256,200,36 color=20A0A0 cmd=PushMenu arg=MenuCredits
text MenuMain.btnPlay define=MM_PLAY font=Doris rect=10,8,180,20
text MenuMain.btnLoad define=MM_LOADSAVE_CAPTION font=Doris rect=10,8,180,20
text MenuMain.btnOptions define=GUI_CAPTION_SETUP_PLAYER font=Doris rect=10,8,180,20
text MenuMain.btnInfo define=MM_ABOUT font=Doris rect=10,8,180,20
text MenuMain.btnCredits define=GUI_CAPTION_MENU_CREDITS font=Doris rect=10,8,180,20
point mainBackground 20 300 1E5A32
point mainTitle 240 30 F0C040
point mainPlay 240 98 C03030
point mainOptions 240 186 C0A020

root MenuOptions labels=show,focus_out,focus_in,hide,INGAME,MENU color=504030
clip MenuOptions.btnBack rect=20,270,120,36 color=808080 cmd=PopMenu
clip MenuOptions.btnSound rect=140,100,200,36 color=A06040 cmd=PushMenu arg=MenuOptionsSound
clip MenuOptions.btnAutosave rect=140,150,200,36 color=60A040 cmd=PushMenu arg=MenuOptionsAutosave
clip MenuOptions.btnLanguage rect=140,200,200,36 color=4060A0 cmd=PushMenu arg=MenuSelectLanguage
text MenuOptions define=GUI_CAPTION_SETUP_PLAYER rect=160,20,160,16
text MenuOptions.btnBack define=MM_BACK font=Doris rect=10,8,100,20
text MenuOptions.btnSound define=MM_SOUNDOPTIONS font=Doris rect=10,8,180,20
text MenuOptions.btnAutosave define=MM_AUTOSAVE font=Doris rect=10,8,180,20
text MenuOptions.btnLanguage define=MM_LANGUAGE font=Doris rect=10,8,180,20
root MenuOptionsAutosave labels=show,focus_out,focus_in,hide,INGAME,MENU color=405060
clip MenuOptionsAutosave.btnBack rect=20,270,120,36 color=808080 cmd=PopMenu
text MenuOptionsAutosave define=MM_AUTOSAVE rect=160,20,160,16
text MenuOptionsAutosave.btnBack define=MM_BACK font=Doris rect=10,8,100,20
root MenuOptionsSound labels=show,focus_out,focus_in,hide,INGAME,MENU color=604050
clip MenuOptionsSound.btnBack rect=20,270,120,36 color=808080 cmd=PopMenu
text MenuOptionsSound define=MM_SOUNDOPTIONS rect=160,20,160,16
text MenuOptionsSound.btnBack define=MM_BACK font=Doris rect=10,8,100,20
root MenuSelectLanguage color=305030
clip MenuSelectLanguage.btnBack rect=20,270,120,36 color=808080 cmd=PopMenu
text MenuSelectLanguage define=MM_LANGUAGE rect=160,20,160,16
text MenuSelectLanguage.btnBack define=MM_BACK font=Doris rect=10,8,100,20
root MenuSelectLanguageFirstRun color=305030
clip MenuSelectLanguageFirstRun.btnOk rect=180,270,120,36 color=808080 cmd=SwitchMenu arg=MenuMain
text MenuSelectLanguageFirstRun define=MM_LANGUAGE rect=160,20,160,16
text MenuSelectLanguageFirstRun.btnOk define=MM_YES font=Doris rect=10,8,100,20
root MenuCampaign color=503020
clip MenuCampaign.btnBack rect=20,270,120,36 color=808080 cmd=PopMenu
clip MenuCampaign.btnCamp1 rect=140,80,200,36 color=C03030 cmd=SetCampaignType arg=0
text MenuCampaign.btnCamp1 define=MM_CMPG_ROMAN font=Doris rect=10,8,180,20
text MenuCampaign define=MM_SELECT_CAMPAIGN rect=160,20,160,16
text MenuCampaign.btnBack define=MM_BACK font=Doris rect=10,8,100,20
root MenuCampaign3x3 color=503020
clip MenuCampaign3x3.btnBack rect=20,270,120,36 color=808080 cmd=SwitchMenu arg=MenuCampaign
text MenuCampaign3x3 define=MM_SELECT_MISSION rect=160,20,160,16
text MenuCampaign3x3.btnBack define=MM_BACK font=Doris rect=10,8,100,20
root MenuCampaignRoman color=503020
clip MenuCampaignRoman.btnBack rect=20,270,120,36 color=808080 cmd=SwitchMenu arg=MenuCampaign
text MenuCampaignRoman define=MM_CMPG_ROMAN rect=160,20,160,16
text MenuCampaignRoman.btnBack define=MM_BACK font=Doris rect=10,8,100,20
root MenuCampaignDark color=201020
clip MenuCampaignDark.btnBack rect=20,270,120,36 color=808080 cmd=SwitchMenu arg=MenuCampaign
text MenuCampaignDark define=MM_CMPG_DARK rect=160,20,160,16
text MenuCampaignDark.btnBack define=MM_BACK font=Doris rect=10,8,100,20
root MenuBriefing color=302010
clip MenuBriefing.btnBack rect=20,270,120,36 color=808080 cmd=Back
clip MenuBriefing.btnPlay rect=340,270,120,36 color=30A030 cmd=Play
text MenuBriefing.btnPlay define=MM_PLAY font=Doris rect=10,8,100,20
text MenuBriefing.btnBack define=MM_BACK font=Doris rect=10,8,100,20
# The loading screen: its text while the game is built, then a tap
# anywhere (the full-screen clip, shown when the game is ready) goes on.
root Loading color=000000
field Loading.TextFields.txtLoading rect=160,150,160,16
field Loading.TextFields.txtBrief rect=40,40,400,100
clip Loading.TextFields.TapContinue rect=0,0,480,320 color=000000 visible=0
text Loading.TextFields.TapContinue define=MM_CONTINUE rect=160,280,160,16
method Loading.TextFields.TapContinue onRelease
root Saving color=000000
# The fade into the game: "out" plays it once, over the HUD, and takes the
# fade screen off the menu stack when it has played.
root FadeScreen labels=show,focus_out,focus_in,hide,out endcmd=PopMenu

# The heads-up display and the controls the game addresses by path. Its
# buttons raise the HUD's commands; picture clips ("img", "Goods", "unit%i",
# "Building") have a frame per picture, each in the colour of its number.
root HUD labels=show,focus_out,focus_in,hide,INGAME,MENU
method HUD openMinimap
method HUD closeMinimap
method HUD showResourceBar
method HUD hideResourceBar
method HUD showMessages
method HUD hideMessages
method HUD closeAllMenus
method HUD closeMediaPlayer
method HUD closeContextMenu
clip HUD.btnMinimap arrow cmd=minimap arg=show_area
# The zoom knob's place is its offset from the middle of its track (the
# HUD sets it from the zoom), so the track's origin is that middle.
clip HUD.Zoom rect=4,120,24,16
clip HUD.Zoom.btnZoomSlider arrow rect=0,0,24,16 color=C0C0C0
clip HUD.btnBuildings arrow rect=4,290,40,26 color=A06030
clip HUD.btnHomlings arrow rect=50,290,40,26 color=3060A0
clip HUD.btnDeselect rect=4,290,40,26 color=A03030 cmd=deselect
clip HUD.btnCompressTime arrow cmd=compress_time arg=1
clip HUD.BuildBuildings.btnBuildBasic arrow cmd=init_buildmenu arg=0
clip HUD.BuildBuildings.btnBuildMetal arrow cmd=init_buildmenu arg=1
clip HUD.BuildBuildings.btnBuildFood arrow cmd=init_buildmenu arg=2
clip HUD.BuildBuildings.btnBuildTown arrow cmd=init_buildmenu arg=3
clip HUD.BuildBuildings.btnBuildMilitary arrow cmd=init_buildmenu arg=4
clip HUD.BuildBuildings.btnBuildEyecatchers arrow cmd=init_buildmenu arg=5
clip HUD.BuildMenu rect=0,250,480,30
clip HUD.BuildMenu.btnBuilding{0..11} arrow rect={n}0,0,10,28 color=505050 cmd=build arg={n}
clip HUD.BuildMenu.btnBuilding{0..11}.img frames=400 rect=1,1,8,12 color=000000
clip HUD.BuildMenu.btnBuilding{0..11}.BuildingAmount rect=0,14,10,12
field HUD.BuildMenu.btnBuilding{0..11}.BuildingAmount.Amount rect=0,0,10,12
clip HUD.HomlingsMenu.btnSelectArmy arrow cmd=selectarmy
clip HUD.HomlingsMenu.btnJobOverview arrow cmd=joboverview_sidebar
clip HUD.HomlingsMenu.btnBasicOccupations arrow cmd=basic_occupation
clip HUD.HomlingsMenu.btnSpecialists arrow cmd=specialist_sidebar
clip HUD.HomlingsMenu.btnFindHomling arrow cmd=find_homling_sidebar
clip HUD.Messages.hitzone arrow rect=100,280,280,30 color=303030 cmd=messages arg=hit
clip HUD.Messages.TextArea rect=100,250,240,28
field HUD.Messages.TextArea.text rect=0,0,200,28
field HUD.Messages.TextArea.page rect=200,0,40,14
clip HUD.Messages.TextArea.Arrow_cross labels=frame0,frame1,frame2
clip HUD.Messages.btnUp cmd=messages arg=up
clip HUD.Messages.btnDown cmd=messages arg=down
clip HUD.btnMessages arrow
clip HUD.btnMessages.bgClip labels=idle,blink
clip HUD.ToolTip rect=100,0,280,18 color=F0F0C0
field HUD.ToolTip.txtCaption rect=4,1,270,16
clip HUD.UpperToolip rect=100,20,280,18 color=C0F0F0
field HUD.UpperToolip.txtCaption rect=4,1,270,16
clip HUD.ResourceBar.Panel.hitzone arrow rect=0,0,200,20 color=404040
field HUD.ResourceBar.Panel.Board rect=0,20,24,14
field HUD.ResourceBar.Panel.Stone rect=24,20,24,14
field HUD.ResourceBar.Panel.Weapon rect=48,20,24,14
field HUD.ResourceBar.Panel.Goldbar rect=72,20,24,14
field HUD.ResourceBar.Panel.Food rect=96,20,24,14
field HUD.ResourceBar.Panel.Homling rect=120,20,24,14
field HUD.ResourceBar.Panel.Bed rect=144,20,24,14
field HUD.ResourceBar.Panel.Army rect=168,20,24,14
clip HUD.ResourceBar.Panel.btnGoodsOverview cmd=goodsoverview_sidebar
clip HUD.DragControl rect=0,0,1,1
clip HUD.DragControl.Arrows rect=0,0,40,40 color=FFFFFF
clip HUD.DragControl.Arrows.Cross rect=10,10,20,20 color=000000
clip HUD.DragControl.YesNoButtons rect=180,200,120,30
clip HUD.DragControl.YesNoButtons.btnYes arrow rect=0,0,50,30 color=40A040 cmd=drag arg=yes
clip HUD.DragControl.YesNoButtons.btnNo arrow rect=60,0,50,30 color=A04040 cmd=drag arg=no
# The context menus: a frame per dialog id, its info box with the slots the
# menus fill and the buttons raising the GUI commands.
clip HUD.ContextMenus frames=27 rect=300,40,176,200 color=000000
clip HUD.ContextMenus.InfoBox labels=show,hide,showed,hided rect=8,8,160,120 color=E0E0E0
field HUD.ContextMenus.InfoBox.txtAmount rect=0,100,40,14
clip HUD.ContextMenus.InfoBox.good{0..7} rect={n}0,0,10,30
clip HUD.ContextMenus.InfoBox.good{0..7}.Goods frames=40 rect=0,0,10,10 color=000000
field HUD.ContextMenus.InfoBox.good{0..7}.text rect=0,12,10,14
clip HUD.ContextMenus.InfoBox.in_{0..4} rect={n}0,32,10,30
clip HUD.ContextMenus.InfoBox.in_{0..4}.Goods frames=40 rect=0,0,10,10 color=000000
field HUD.ContextMenus.InfoBox.in_{0..4}.text rect=0,12,10,14
clip HUD.ContextMenus.InfoBox.out_{0..9} rect={n}0,64,10,30
clip HUD.ContextMenus.InfoBox.out_{0..9}.Goods frames=40 rect=0,0,10,10 color=000000
field HUD.ContextMenus.InfoBox.out_{0..9}.text rect=0,12,10,14
clip HUD.ContextMenus.Buttons frames=7 labels=-,-,-,NONE,UNLOAD,LOAD,LOAD_UNLOAD rect=0,130,176,70
clip HUD.ContextMenus.Buttons.btnLoad arrow cmd=GUI_CMD_LOAD
clip HUD.ContextMenus.Buttons.btnUnload arrow cmd=GUI_CMD_UNLOAD
clip HUD.ContextMenus.InfoBox.Homling{0..8} rect={n}4,0,12,30
clip HUD.ContextMenus.InfoBox.Homling{0..8}.image frames=244 rect=0,0,12,12 color=000000
field HUD.ContextMenus.InfoBox.Homling{0..8}.amount rect=0,14,12,12
clip HUD.ContextMenus.InfoBox.Vehicle{0..1} rect={n}4,32,12,30
clip HUD.ContextMenus.InfoBox.Vehicle{0..1}.image frames=24 rect=0,0,12,12 color=000000
field HUD.ContextMenus.InfoBox.Vehicle{0..1}.amount rect=0,14,12,12
clip HUD.ContextMenus.InfoBox.bar frames=20
clip HUD.ContextMenus.InfoBox.pioneers rect=0,64,60,30
clip HUD.ContextMenus.InfoBox.carriers rect=80,64,60,30
clip HUD.ContextMenus.InfoBox.pioneers.img frames=244 rect=0,0,12,12 color=000000
clip HUD.ContextMenus.InfoBox.carriers.img frames=244 rect=0,0,12,12 color=000000
field HUD.ContextMenus.InfoBox.pioneers.txtAmount rect=14,0,40,12
field HUD.ContextMenus.InfoBox.carriers.txtAmount rect=14,0,40,12
field HUD.ContextMenus.InfoBox.pioneers.txtName rect=14,14,40,12
field HUD.ContextMenus.InfoBox.carriers.txtName rect=14,14,40,12
clip HUD.ContextMenus.InfoBox.top_{0..4} frames=244 labels=WARRIOR_SEARCH,WARRIOR_COMES rect={n}4,96,12,12 color=000000
clip HUD.ContextMenus.InfoBox.bottom_{0..4} frames=244 labels=WARRIOR_SEARCH,WARRIOR_COMES rect={n}4,108,12,12 color=000000
# The unit panel lies on top: its pictures are read back.
clip HUD.ContextMenus.InfoBox.Panel rect=0,0,160,60
clip HUD.ContextMenus.InfoBox.Panel.unit{0..10} frames=244 rect={n}4,0,12,12 color=000000
field HUD.ContextMenus.InfoBox.Panel.amount{0..10} rect={n}4,14,12,12
field HUD.ContextMenus.InfoBox.Panel.amount_mana rect=120,30,30,14
clip HUD.ContextMenus.Buttons.btnDestroyBuilding arrow cmd=destroy_building
clip HUD.ContextMenus.Buttons.btnDestroyVehicleInProduction arrow cmd=GUI_CMD_DESTROY_VEHICLE_IN_PRODUCTION
clip HUD.ContextMenus.Buttons.btnNextBuilding arrow cmd=next_building
clip HUD.ContextMenus.Buttons.btnSwitchProduction arrow cmd=switch_production
clip HUD.ContextMenus.Buttons.btnSwitchProduction.OnOff frames=2
clip HUD.ContextMenus.Buttons.btnWorkarea arrow cmd=set_workarea
clip HUD.ContextMenus.Buttons.btnBuildingPriority arrow cmd=GUI_CMD_BUILDINGPRIORITY
clip HUD.ContextMenus.Buttons.btnBuildingPriority.bgClip frames=2
clip HUD.ContextMenus.Buttons.btnSidebar arrow cmd=GUI_CMD_OPENSIDEBAR
clip HUD.ContextMenus.Buttons.btnFull arrow cmd=millitary_full
clip HUD.ContextMenus.Buttons.btnEmpty arrow cmd=millitary_empty
clip HUD.ContextMenus.Buttons.btnSidebarTrade arrow cmd=GUI_CMD_OPENSIDEBAR
clip HUD.ContextMenus.Buttons.btnSidebarGoodsOut arrow cmd=GUI_CMD_OPENSIDEBAR
clip HUD.ContextMenus.Buttons.btnTarget arrow cmd=GUI_CMD_PORT_TARGET
clip HUD.ContextMenus.Buttons.btnTarget.bgClip frames=2
clip HUD.ContextMenus.Buttons.btnHoldPosition arrow cmd=GUI_CMD_SOLDIERCONTEXT_STAND
clip HUD.ContextMenus.Buttons.btnPatrol arrow cmd=GUI_CMD_SOLDIERCONTEXT_PATROL
clip HUD.ContextMenus.Buttons.btnPatrol.bgClip frames=2
clip HUD.ContextMenus.Buttons.btnSelectWounded arrow cmd=GUI_CMD_SOLDIERCONTEXT_REMOVEBAD
clip HUD.ContextMenus.Buttons.btnMagic arrow cmd=GUI_CMD_OPENSIDEBAR_MAGIC
clip HUD.ContextMenus.Buttons.btnTransform arrow cmd=GUI_CMD_MORPH_TO_FOUNDATIONCART
clip HUD.ContextMenus.Buttons.btnVillage arrow cmd=GUI_CMD_VILLAGE
clip HUD.ContextMenus.Buttons.btnSpell{0..7} arrow cmd=GUI_CMD_SPELL arg={n}
clip HUD.ContextMenus.Buttons.btnSpell{0..7}.bgClip frames=2
clip HUD.ContextMenus.Buttons.btnSpell{0..7}.img frames=32
field HUD.ContextMenus.Buttons.btnSpell{0..7}.SpellCost.text rect=0,0,20,10
clip HUD.ContextMenus.Buttons.btnDestroy arrow cmd=GUI_CMD_DESTROY_VEHICLE
clip HUD.ContextMenus.Buttons.btnNext arrow cmd=GUI_CMD_NEXT_VEHICLE
clip HUD.btnIGM rect=444,290,32,26 color=606060 cmd=pause
clip HUD.Minimap.MinimapImage.marker

# The building info popup over the HUD.
root BuildInfo
clip BuildInfo.Building frames=400 rect=20,20,60,60 color=000000
field BuildInfo.Caption rect=90,20,200,16
field BuildInfo.Description rect=90,40,200,40
field BuildInfo.boards rect=90,90,30,16
field BuildInfo.stone rect=130,90,30,16
field BuildInfo.gold rect=170,90,30,16
clip BuildInfo.BuildInfoWindow.btnBuild arrow rect=300,200,80,30 color=40A040 cmd=trybuild
)";

// The pause menu and the pages it leads to.
const char* const kInGameMenus = R"(
root igm color=203040
clip igm.logo frames=2 rect=200,20,80,40 color=000000
clip igm.btnResume rect=140,80,200,36 color=808080 cmd=resume
clip igm.btnLoadSave rect=140,124,200,36 color=3060C0 cmd=PushMenu arg=IGMLoadAndSave
clip igm.btnObjective rect=140,168,200,36 color=60A040 cmd=PushMenu arg=IGMObjective
clip igm.btnExit rect=140,212,200,36 color=A04040 cmd=exit
text igm.btnResume define=IGM_CONTINUE font=Doris rect=10,8,180,20
text igm.btnLoadSave define=IGM_LOADSAVE font=Doris rect=10,8,180,20
text igm.btnObjective define=IGM_OBJECTIVE font=Doris rect=10,8,180,20
text igm.btnExit define=IGM_EXIT font=Doris rect=10,8,180,20
root IGMLoadAndSave color=203050
clip IGMLoadAndSave.btnSave rect=140,100,200,36 color=3060C0 cmd=PushMenu arg=IGMSave
clip IGMLoadAndSave.btnBack rect=20,270,120,36 color=808080 cmd=PopMenu
text IGMLoadAndSave define=IGM_LOADSAVE rect=160,20,160,16
text IGMLoadAndSave.btnSave define=IGM_SAVE font=Doris rect=10,8,180,20
text IGMLoadAndSave.btnBack define=IGM_BACK font=Doris rect=10,8,100,20
# Five slots, each a touch area with its line.
root IGMSave color=203050
clip IGMSave.Slot{0..4} rect=40,{n*44+50},400,40 color=304060 cmd=Save arg={n}
field IGMSave.Slot{0..4}.txtSlot{n} rect=8,12,384,16
clip IGMSave.btnBack rect=20,276,120,36 color=808080 cmd=PopMenu
text IGMSave define=IGM_SAVE_CAPTION rect=160,20,160,16
text IGMSave.btnBack define=IGM_BACK font=Doris rect=10,8,100,20
root IGMObjective color=203020
field IGMObjective.txtBrief rect=40,50,400,180
field IGMObjective.txtTime rect=360,20,100,16
clip IGMObjective.btnBack rect=20,270,120,36 color=808080 cmd=PopMenu
text IGMObjective define=IGM_OBJECTIVE rect=160,20,160,16
text IGMObjective.btnBack define=IGM_BACK font=Doris rect=10,8,100,20
)";

// The other pages, and the hidden cheat menu above the help page it opens from.
const char* const kFrontEndPages = R"(
# The question: its frame "INGAME" in a game, "MENU" in the front end.
root MenuConfirm labels=show,focus_out,focus_in,hide,INGAME,MENU color=303030
field MenuConfirm.txtDialogMessage rect=40,100,400,60
clip MenuConfirm.btnYes rect=100,200,120,36 color=40A040 cmd=yes
clip MenuConfirm.btnNo rect=260,200,120,36 color=A04040 cmd=no
text MenuConfirm.btnYes define=MM_YES font=Doris rect=10,8,100,20
text MenuConfirm.btnNo define=MM_NO font=Doris rect=10,8,100,20
root MenuCredits color=102030
clip MenuCredits.btnBack rect=20,270,120,36 color=808080 cmd=PopMenu
text MenuCredits.btnBack define=MM_BACK font=Doris rect=10,8,100,20
field MenuCredits.Area.Text multiline rect=40,0,400,200
root MenuInfo color=202030
root MenuHelp labels=show,focus_out,focus_in,hide,INGAME,MENU color=302040
clip MenuHelp.btnBack rect=200,270,80,36 color=808080 cmd=Back
text MenuHelp define=HELP_HELP rect=160,20,160,16
text MenuHelp.btnBack define=MM_BACK font=Doris rect=10,8,60,20
root MenuHistory color=302010
field MenuHistory.Area.Text multiline rect=40,0,400,200
# The cheat menu: a button per command; any other command only closes it.
root cheats color=400000
clip cheats.btnWin rect=20,20,100,30 color=40A040 cmd=!win
clip cheats.btnLose rect=130,20,100,30 color=A04040 cmd=!lose
clip cheats.btnGod rect=240,20,100,30 color=C0C040 cmd=!god
clip cheats.btnBuilding rect=350,20,100,30 color=C08040 cmd=!building
clip cheats.btnResource{1..3} rect={n*110-90},70,100,30 color=4080C0 cmd=!resource{n}
clip cheats.btnMagic rect=350,70,100,30 color=8040C0 cmd=!magic
clip cheats.btnMap rect=20,120,100,30 color=40C0C0 cmd=!map
clip cheats.btnUnlockLevel rect=130,120,100,30 color=C040C0 cmd=!unlocklevel
clip cheats.btnBack rect=20,270,120,36 color=808080 cmd=back
)";

// The side bar's root has a frame per record kind; each bar lives on the
// frame of its kind. The order bars have a list page (frame 0) and a detail
// page (frame 1) with six order buttons.
const char* const kSidebarRoot = R"(
# The side bar: a frame per record kind, each bar on its frame.
root Sidebar frames=39 rect=0,40,480,240 color=000000
clip Sidebar.btnClose arrow rect=446,206,30,30 color=A04040 cmd=close
)";

// Collects manifest lines. Each call adds the line break itself, which keeps every entry on a line
// of its own when the sections are later joined without separators.
struct SLine {
    std::string text;
    SLine& operator()(const std::string& line)
    {
        text += line + "\n";
        return *this;
    }
};

// A picture clip with a frame per picture and its two texts below it.
void Entry(SLine& out, const std::string& clip, const std::string& rect, int pictures, bool name)
{
    // The picture and both texts use coordinates inside the clip: the picture ends at y 28, the
    // name fills 30 to 44 and the amount 44 to 58, so the clip has to be about 60 pixels high, as
    // List makes it.
    out("clip " + clip + " rect=" + rect);
    out("clip " + clip + ".img frames=" + std::to_string(pictures) + " rect=4,4,24,24 color=000000");
    if (name)
        out("field " + clip + ".txtName rect=0,30,56,14");
    out("field " + clip + ".txtAmount rect=0,44,56,14");
}

// A good with its text: "Goods" has a frame per good.
void GoodBox(SLine& out, const std::string& clip, int x, int y)
{
    // on=1 ties the box to the detail page, the second frame of an order bar, so this helper suits
    // Detail and not a list page. The picture and the text need no frame of their own, because
    // they live inside the box.
    out("clip " + clip + " on=1 rect=" + std::to_string(x) + "," + std::to_string(y) + ",44,40");
    out("clip " + clip + ".Goods frames=40 rect=0,0,20,20 color=000000");
    out("field " + clip + ".text rect=0,22,44,14");
}

// The detail page of an order bar: picture, counts, the goods pairs, the
// free carriers, the six order buttons and the way back.
void Detail(SLine& out, const std::string& bar, int pictures, const std::vector<std::string>& goods, bool carriers)
{
    // bar is the name that OrderBar was given; the bar's own line comes first in SidebarBars, and
    // these parts then hang below it. Each part hung directly on the bar carries on=1 and so
    // belongs to the detail page.
    const std::string b = "Sidebar." + bar;
    out("clip " + b + ".img on=1 frames=" + std::to_string(pictures) + " rect=10,4,24,24 color=000000");
    out("field " + b + ".txtAmount on=1 rect=40,4,60,14");
    out("field " + b + ".txtDeltaAmount on=1 rect=110,4,60,14");
    // The boxes stand 50 pixels apart and are 44 wide. The six goods of Warriors take x 10 to 304,
    // which fits the bar's 430; the names become parts of the path, and their order sets nothing
    // but the place.
    for (size_t i = 0; i < goods.size(); ++i)
        GoodBox(out, b + "." + goods[i], 10 + static_cast<int>(i) * 50, 40);
    // Warriors, Specialists and BasicOccupations ask for these two fields; Vehicles, Tools and
    // Weapons do not.
    if (carriers) {
        out("field " + b + ".txtFreeAmountRequired on=1 rect=10,100,60,14");
        out("field " + b + ".txtFreeAmountAvailable on=1 rect=80,100,60,14");
    }
    // The second column is the argument of GUI_CMD_PRODUCTION as text: signed steps of 1 and 5 for
    // the up and down buttons, 100 for btnInf and 0 for btnNone.
    const char* const buttons[6][2] = {{"btnUp1", "1"},    {"btnUp5", "5"},    {"btnInf", "100"},
                                       {"btnDown1", "-1"}, {"btnDown5", "-5"}, {"btnNone", "0"}};
    for (int i = 0; i < 6; ++i)
        out("clip " + b + "." + buttons[i][0] + " on=1 arrow rect=" + std::to_string(100 + i * 34) +
            ",150,30,24 color=60A060 cmd=GUI_CMD_PRODUCTION arg=" + buttons[i][1]);
    out("clip " + b + ".btnBack on=1 rect=4,190,60,24 color=808080 cmd=GUI_CMD_SIDEBAR_BACK");
}

// A list of entries, each over its select button (the button lies below
// its entry and takes the touch), numbered from 0 in the given order.
void List(SLine& out, const std::string& bar, const char* select, const std::vector<std::string>& entries,
          int pictures, int width, bool name)
{
    const std::string b = "Sidebar." + bar;
    for (size_t i = 0; i < entries.size(); ++i) {
        // An entry is 4 pixels narrower than its step, which leaves the gap to the next: seven
        // tools at width 60 run from 0 to 416 in a bar of 430.
        const std::string x = std::to_string(static_cast<int>(i) * width);
        const std::string n = std::to_string(i);
        // The button is written ahead of its entry, and that order puts it underneath. Its arg is
        // the position in entries, so inserting or swapping names changes what each number
        // selects.
        out("clip " + b + ".btnSelect" + n + " on=0 arrow rect=" + x + ",20," + std::to_string(width - 4) +
            ",62 color=505050 cmd=" + select + " arg=" + n);
        // Entry writes no frame, so this line first puts the clip on the list page; the line from
        // Entry then gives the same clip its rectangle.
        out("clip " + b + "." + entries[i] + " on=0");
        Entry(out, b + "." + entries[i], x + ",20," + std::to_string(width - 4) + ",60", pictures, name);
    }
}

void OrderBar(SLine& out, const std::string& bar, int kind)
{
    // kind is a frame of the root Sidebar, which has 39, so 0 to 38 fit. SidebarBars calls this
    // before List and Detail, so the bar is declared ahead of its parts.
    out("clip Sidebar." + bar + " on=" + std::to_string(kind) + " frames=2 rect=10,10,430,220");
}

// The goods-out (frame 14) and storage (frame 15) grids: the eight goods of
// the building above 29 buttons of three rows.
void GoodsGrid(SLine& out, const std::string& grid, int kind, const char* command)
{
    // Unlike the order bars the grid has a single page, so its parts carry no on of their own and
    // follow the grid's frame in Sidebar.
    const std::string g = "Sidebar." + grid;
    out("clip " + g + " on=" + std::to_string(kind) + " rect=10,10,430,220");
    out("clip " + g + ".good{0..7} rect={n*50},0,46,40");
    out("clip " + g + ".good{0..7}.Goods frames=40 rect=0,0,20,20 color=000000");
    out("field " + g + ".good{0..7}.text rect=0,22,46,14");
    // A row subtracts its first number times 42, so every row starts at x 0 again: button 19 lies
    // at 19 * 42 - 420 = 378, and button 20 at 840 - 840 = 0. Ranges of 10, 10 and 9 make the 29
    // buttons.
    const char* const rows[3][2] = {{"{0..9}", "{n*42}"}, {"{10..19}", "{n*42-420}"}, {"{20..28}", "{n*42-840}"}};
    for (int r = 0; r < 3; ++r) {
        const std::string b = g + ".btnGood" + rows[r][0];
        // The rows start at y 50, 95 and 140, below the goods that end at 40. arg={n} sends the
        // number over the whole grid, not the column: the third button of the second row sends 12.
        out("clip " + b + " arrow rect=" + rows[r][1] + "," + std::to_string(50 + r * 45) +
            ",40,40 color=505050 cmd=" + command + " arg={n}");
        out("clip " + b + ".img frames=40 rect=2,2,20,20 color=000000");
        out("clip " + b + ".bgClip frames=2 rect=24,24,14,14 color=000000");
    }
}

std::string SidebarBars()
{
    // The bars are written one after another, each with its own line ahead of its parts. Changing
    // the frame number of a bar here moves it to another record kind.
    SLine o;
    // Soldier production: three levels of three kinds and the squad leader.
    OrderBar(o, "Warriors", 16);
    // Ten buttons 42 pixels apart, one number for each unit: 0 to 2, 3 to 5 and 6 to 8 for the
    // three kinds in their levels, and 9 for the leader.
    o("clip Sidebar.Warriors.btnSelect{0..9} on=0 arrow rect={n*42},20,40,62 color=505050 "
      "cmd=GUI_CMD_SELECT_WARRIOR arg={n}");
    const char* const kinds[3] = {"Swordsman", "Bowman", "Medic"};
    // Three levels of 42 make 126 per kind, so level 1 of Bowman gets 1 * 42 + 126 = 168, the
    // place of btnSelect4. Step and offset have to change together with the buttons above, or a
    // touch selects a neighbour.
    for (int k = 0; k < 3; ++k) {
        const std::string c = std::string("Sidebar.Warriors.") + kinds[k] + "{0..2}";
        o("clip " + c + " on=0 rect={n*42+" + std::to_string(k * 126) + "},20,40,60");
        o("clip " + c + ".img frames=244 rect=4,4,24,24 color=000000");
        o("field " + c + ".txtAmount rect=0,30,40,14");
    }
    // The leader stands alone in the tenth column, 9 * 42 = 378, over btnSelect9.
    o("clip Sidebar.Warriors.Leader on=0 rect=378,20,40,60");
    o("clip Sidebar.Warriors.Leader.img frames=244 rect=4,4,24,24 color=000000");
    o("field Sidebar.Warriors.Leader.txtAmount rect=0,30,40,14");
    // One text under each group, at the group's left edge (0, 126, 252, 378) and at y 86, just
    // below the select buttons that end at 82.
    o("field Sidebar.Warriors.txtSwordsmen on=0 rect=0,86,120,14");
    o("field Sidebar.Warriors.txtBowmen on=0 rect=126,86,120,14");
    o("field Sidebar.Warriors.txtMedics on=0 rect=252,86,120,14");
    o("field Sidebar.Warriors.txtLeaders on=0 rect=378,86,50,14");
    // Required and available amounts alternate for tool, second tool and gold, which fills the
    // boxes from left to right in pairs.
    Detail(o, "Warriors", 244, {"tool_required", "tool_available", "tool2_required", "tool2_available",
                                "gold_required", "gold_available"}, true);

    OrderBar(o, "Vehicles", 17);
    // The wider step of 80 leaves 76 pixels for each of the three vehicles; the 24 is the number
    // of picture frames and equals that of the context menu's vehicle images.
    List(o, "Vehicles", "GUI_CMD_SELECT_VEHICLE", {"vehicle0", "vehicle1", "vehicle2"}, 24, 80, true);
    Detail(o, "Vehicles", 24, {"good0_required", "good0_available", "good1_required", "good1_available"}, false);

    OrderBar(o, "Tools", 12);
    List(o, "Tools", "GUI_CMD_TOOLSMITHBAR_SELECT_GOOD", {"good0", "good1", "good2", "good3", "good4", "good5", "good6"},
         40, 60, true);
    Detail(o, "Tools", 40, {"good1_required", "good1_available", "good2_required", "good2_available"}, false);

    OrderBar(o, "Weapons", 11);
    List(o, "Weapons", "GUI_CMD_WEAPONSMITHBAR_SELECT_GOOD", {"weapon0", "weapon1", "weapon2", "weapon3"}, 40, 60,
         true);
    Detail(o, "Weapons", 40, {"good1_required", "good1_available", "good2_required", "good2_available"}, false);

    // Specialists by select index: gardener, geologist, thief, pioneer.
    OrderBar(o, "Specialists", 30);
    // The warning belongs to the list page and sits under the row of entries, whose buttons end at
    // y 82.
    o("clip Sidebar.Specialists.Warning on=0 rect=300,100,100,30 color=C0C000");
    // Specialists and BasicOccupations both send GUI_CMD_SELECT_SPECIALIST and both count from 0,
    // so number 0 means the gardener here and the carrier there; the receiver has to know which
    // bar is open.
    List(o, "Specialists", "GUI_CMD_SELECT_SPECIALIST", {"gardener", "geologist", "thief", "pioneer"}, 244, 60, true);
    Detail(o, "Specialists", 244, {"tool_required", "tool_available"}, true);

    OrderBar(o, "BasicOccupations", 31);
    o("clip Sidebar.BasicOccupations.Warning on=0 rect=300,100,100,30 color=C0C000");
    List(o, "BasicOccupations", "GUI_CMD_SELECT_SPECIALIST", {"carrier", "digger", "builder"}, 244, 60, true);
    Detail(o, "BasicOccupations", 244, {"tool_required", "tool_available"}, true);

    // Unit search: nine kinds, then how to search.
    o("clip Sidebar.FindHomlings on=38 frames=2 rect=10,10,430,220");
    o("field Sidebar.FindHomlings.txtCaption rect=10,0,300,14");
    // The order of the names is the argument sent by GUI_CMD_HOMLINGFIND_SELECT: gardener is 0,
    // priest is 8.
    const std::vector<std::string> found = {"gardener", "geologist", "thief",  "pioneer", "swordsman",
                                            "bowman",   "special",   "leader", "priest"};
    // Nine entries 46 pixels apart end at 8 * 46 + 44 = 412. The pair of button and clip follows
    // List, but with a gap of 2 instead of 4 and no amount field, so List itself cannot write it.
    for (size_t i = 0; i < found.size(); ++i) {
        const std::string x = std::to_string(static_cast<int>(i) * 46);
        const std::string c = "Sidebar.FindHomlings." + found[i];
        o("clip Sidebar.FindHomlings.btnSelect" + std::to_string(i) + " on=0 arrow rect=" + x +
          ",20,44,48 color=505050 cmd=GUI_CMD_HOMLINGFIND_SELECT arg=" + std::to_string(i));
        o("clip " + c + " on=0 rect=" + x + ",20,44,46");
        o("clip " + c + ".img frames=244 rect=4,4,24,24 color=000000");
        o("field " + c + ".txtName rect=0,30,44,14");
    }
    // The search buttons overlap the row of kinds in position, from y 60 on, which works because
    // the two sit on different frames of the bar.
    o("clip Sidebar.FindHomlings.btnSelectOne on=1 arrow rect=10,60,90,30 color=4080C0 cmd=GUI_CMD_HOMLINGFIND_SINGLE");
    o("clip Sidebar.FindHomlings.btnSelectVisible on=1 arrow rect=110,60,90,30 color=4080C0 "
      "cmd=GUI_CMD_HOMLINGFIND_SCREEN");
    o("clip Sidebar.FindHomlings.btnSelectAllIinSector on=1 arrow rect=210,60,90,30 color=4080C0 "
      "cmd=GUI_CMD_HOMLINGFIND_ECOSECTOR");
    o("clip Sidebar.FindHomlings.btnBack on=1 rect=4,190,60,24 color=808080 cmd=GUI_CMD_SIDEBAR_BACK");

    // The overviews: a strip of pages the finger drags (its script keeps
    // the side bar's _bIsDragState) or the arrows page; the side bar glides
    // it onto a page. Goods: home 50 px, 5 pages of 388; jobs: 48, 4 of 384.
    o("clip Sidebar.GoodsOverview on=32 rect=10,10,440,220");
    // The strip is 5 * 388 = 1940 pixels wide. Its drag range holds y at 30 and lets x run from
    // 50, the first page, down to 50 - 4 * 388 = -1502, the last; a sixth page would need both the
    // width and the lower limit changed.
    o("clip Sidebar.GoodsOverview.Goods rect=50,30,1940,100 color=304030 drag=-1502,30,50,30 "
      "dragstate=_bIsDragState");
    o("clip Sidebar.GoodsOverview.Goods.good{0..36} rect={n*48+2},4,46,90");
    o("clip Sidebar.GoodsOverview.Goods.good{0..36}.image frames=40 rect=3,0,40,40 color=000000");
    o("field Sidebar.GoodsOverview.Goods.good{0..36}.txtName rect=0,44,46,14");
    o("field Sidebar.GoodsOverview.Goods.good{0..36}.txtAmount rect=0,60,46,14");
    // good_mana takes the slot after the 37 goods: 37 * 48 + 2 = 1778. A good added to the range
    // would land on the same spot unless this clip moves on by 48.
    o("clip Sidebar.GoodsOverview.Goods.good_mana rect=1778,4,46,90 color=4040C0");
    o("field Sidebar.GoodsOverview.Goods.good_mana.txtAmount rect=0,60,46,14");
    // Both overviews send the same two scroll commands, so the command does not tell which strip
    // is meant.
    o("clip Sidebar.GoodsOverview.btnLeft arrow rect=4,140,40,30 color=808080 cmd=GUI_CMD_SCROLL_LEFT");
    o("clip Sidebar.GoodsOverview.btnRight arrow rect=396,140,40,30 color=808080 cmd=GUI_CMD_SCROLL_RIGHT");
    o("field Sidebar.GoodsOverview.txtPageNumber rect=180,144,80,14");
    o("clip Sidebar.GoodsOverview.btnGoodsDistribution arrow rect=180,176,80,30 color=60A060 "
      "cmd=GUI_CMD_OPEN_GOODSDISTRIBUTION");
    o("clip Sidebar.JobOverview on=29 rect=10,10,440,220");
    // The same sums with four pages of 384: 4 * 384 = 1536 wide, and 48 - 3 * 384 = -1104 as the
    // lower limit of x.
    o("clip Sidebar.JobOverview.Homlings rect=48,30,1536,100 color=403030 drag=-1104,30,48,30 "
      "dragstate=_bIsDragState");
    o("clip Sidebar.JobOverview.Homlings.HOMLING_{0..33} rect={n*42+2},4,40,90");
    o("clip Sidebar.JobOverview.Homlings.HOMLING_{0..33}.img frames=244 rect=4,0,24,24 color=000000");
    o("field Sidebar.JobOverview.Homlings.HOMLING_{0..33}.txtName rect=0,30,40,14");
    o("field Sidebar.JobOverview.Homlings.HOMLING_{0..33}.txtAmount rect=0,46,40,14");
    o("clip Sidebar.JobOverview.btnLeft arrow rect=4,140,40,30 color=808080 cmd=GUI_CMD_SCROLL_LEFT");
    o("clip Sidebar.JobOverview.btnRight arrow rect=396,140,40,30 color=808080 cmd=GUI_CMD_SCROLL_RIGHT");
    o("field Sidebar.JobOverview.txtPageNumber rect=180,144,80,14");

    // The goods distribution: eight goods, five consumers with a knob each
    // (0 to 175 px in its slider for 0 to 100 percent).
    o("clip Sidebar.GoodsDistribution on=34 rect=10,10,440,220");
    // The position in this array is the argument of the select command, 0 for btnCoal to 7 for
    // btnLogs, and also the column.
    const char* const goods[8] = {"btnCoal", "btnIron", "btnWater", "btnGrain",
                                  "btnMeat", "btnBread", "btnFish", "btnLogs"};
    for (int i = 0; i < 8; ++i) {
        const std::string c = std::string("Sidebar.GoodsDistribution.") + goods[i];
        o("clip " + c + " arrow rect=" + std::to_string(i * 50) + ",0,46,30 color=505050 "
                        "cmd=GUI_CMD_GOODSDISTRIBUTION_SELECT_GOOD arg=" + std::to_string(i));
        o("clip " + c + ".img frames=2 rect=4,4,20,20 color=000000");
    }
    o("clip Sidebar.GoodsDistribution.iconLog rect=356,32,20,8 color=806040");
    // Five rows of 34 pixels from y 42: the last starts at 178 and ends at 210, within the bar's
    // 220.
    const std::string r = "Sidebar.GoodsDistribution.GDRatioControl{0..4}";
    o("clip " + r + " rect=0,{n*34+42},400,32");
    o("clip " + r + ".img frames=400 rect=0,0,24,24 color=000000");
    o("field " + r + ".caption rect=28,0,120,14");
    o("field " + r + ".ratio rect=28,16,60,14");
    // The track of 190 less the knob of 15 leaves 175 pixels of travel, so 40 percent is a knob at
    // x 70. Widening either part means changing the drag limit with it.
    o("clip " + r + ".slider rect=150,8,190,16 color=404040");
    o("clip " + r + ".slider.btnSlider rect=0,0,15,16 color=E0E0E0 drag=0,0,175,0");
    o("clip Sidebar.GoodsDistribution.btnBack rect=404,190,30,24 color=808080 cmd=GUI_CMD_CLOSE_GOODSDISTRIBUTION");

    // Both grids look alike; the frame and the command tell a tap in one from a tap in the other.
    GoodsGrid(o, "GoodsOut", 14, "GUI_CMD_GOODSOUTBAR_SELECT_GOOD");
    GoodsGrid(o, "Storage", 15, "GUI_CMD_STORAGEBAR_SELECT_GOOD");
    return o.text;
}

// The splash screen's background (frame 1 the German one) and the main
// menu's logo; a release anywhere on the splash goes on.
std::string StartScreens()
{
    // These clips belong to the roots Splash and MenuMain, which kFrontEndAndHud declares, so this
    // section follows it. The main menu's logo starts at x 404 to clear the title, which ends at
    // 390.
    return "clip Splash.bg frames=2 rect=0,0,480,24 color=000000\n"
           "clip MenuMain.logo frames=2 rect=404,16,56,44 color=000000\n";
}

// The information page the help returns to; it leads to the help and the credits.
std::string MenuInfoPage()
{
    // The root line stands in kFrontEndPages. Help is opened with SwitchMenu, credits with
    // PushMenu: the back button of the credits pops to this page, while the help has a Back
    // command of its own. PlayerPathScript taps the help button at 240,98, inside its 80 to 116.
    return "text MenuInfo define=MM_ABOUT rect=160,20,160,16\n"
           "clip MenuInfo.btnHelp rect=140,80,200,36 color=A040C0 cmd=SwitchMenu arg=MenuHelp\n"
           "text MenuInfo.btnHelp define=HELP_HELP font=Doris rect=10,8,180,20\n"
           "clip MenuInfo.btnCredits rect=140,124,200,36 color=20A0A0 cmd=PushMenu arg=MenuCredits\n"
           "text MenuInfo.btnCredits define=GUI_CAPTION_MENU_CREDITS font=Doris rect=10,8,180,20\n"
           "clip MenuInfo.btnBack rect=20,270,120,36 color=808080 cmd=PopMenu\n"
           "text MenuInfo.btnBack define=MM_BACK font=Doris rect=10,8,100,20\n";
}

// The manual: a frame of "Content" per page, each page's clip on its frame;
// the buttons turn the pages; the pause menu opens it in a game.
std::string MenuHelpPages()
{
    // Pages count from 1 and frames from 0, hence on={n-1}: page_1 is on frame 0 and page_35 on
    // frame 34, the last of the 35. A new page needs both numbers raised. igm.btnHelp belongs to
    // the pause menu and continues its column in steps of 44: 212 + 44 = 256.
    return "clip MenuHelp.Content frames=35 rect=40,44,400,200\n"
           "clip MenuHelp.Content.page_{1..35} on={n-1} rect=8,8,60,30 color=E0E0E0\n"
           "field MenuHelp.pagenum rect=300,280,80,16\n"
           "clip MenuHelp.btnPrev rect=20,270,80,36 color=6060A0 cmd=PrevPage\n"
           "text MenuHelp.btnPrev define=GUI_CAPTION_CHAT_PREV font=Doris rect=4,8,72,20\n"
           "clip MenuHelp.btnNext rect=390,270,80,36 color=6060A0 cmd=NextPage\n"
           "text MenuHelp.btnNext define=GUI_CAPTION_CHAT_NEXT font=Doris rect=4,8,72,20\n"
           "clip igm.btnHelp rect=140,256,200,36 color=A040C0 cmd=SwitchMenu arg=MenuHelp\n"
           "text igm.btnHelp define=HELP_HELP font=Doris rect=10,8,180,20\n";
}

// The story page of the Zovi Vurud campaign.
std::string MenuHistoryPage()
{
    // The root and its long text field are in kFrontEndPages. The button lies where the briefing
    // has btnPlay and sends Next instead.
    return "field MenuHistory.txtCaption rect=160,16,160,16\n"
           "clip MenuHistory.btnNext rect=340,270,120,36 color=30A030 cmd=Next\n"
           "text MenuHistory.btnNext define=GUI_CAPTION_CHAT_NEXT font=Doris rect=10,8,100,20\n";
}

// The campaigns beyond the Roman one, open by the progress.
std::string MenuCampaignChoice()
{
    // Buttons 2 to 4 continue the column that btnCamp1 opens at y 80, 44 pixels each: 124, 168,
    // 212. Their arguments are one less than their numbers, since the Roman campaign is 0.
    return "clip MenuCampaign.btnCamp2 rect=140,124,200,36 color=3060C0 cmd=SetCampaignType arg=1\n"
           "text MenuCampaign.btnCamp2 define=MM_CMPG_VIKING font=Doris rect=10,8,180,20\n"
           "clip MenuCampaign.btnCamp3 rect=140,168,200,36 color=30A060 cmd=SetCampaignType arg=2\n"
           "text MenuCampaign.btnCamp3 define=MM_CMPG_MAYAN font=Doris rect=10,8,180,20\n"
           "clip MenuCampaign.btnCamp4 rect=140,212,200,36 color=603060 cmd=SetCampaignType arg=3\n"
           "text MenuCampaign.btnCamp4 define=MM_CMPG_DARK font=Doris rect=10,8,180,20\n";
}

// The Roman list: three tutorials, then three campaign missions.
std::string MenuCampaignRomanList()
{
    // Both ranges count the missions on, and the second formula takes off 3 * 44 = 132 more, so
    // that missions 4 to 6 start at the top of a second column: 4 * 44 - 96 = 80, like 1 * 44 +
    // 36. ShowBriefing gets the number less one, so mission 4, which PlayerPathScript taps at
    // 410,98, sends 3.
    return "clip MenuCampaignRoman.image frames=4 rect=20,20,60,40 color=000000\n"
           "clip MenuCampaignRoman.btnMission{1..3} rect=140,{n*44+36},200,36 color=C0A020 cmd=ShowBriefing "
           "arg={n-1}\n"
           "text MenuCampaignRoman.btnMission{1..3} define=MM_MISSION{n} font=Doris rect=10,8,180,20\n"
           "clip MenuCampaignRoman.btnMission{4..6} rect=350,{n*44-96},120,36 color=C06020 cmd=ShowBriefing "
           "arg={n-1}\n"
           "text MenuCampaignRoman.btnMission{4..6} define=MM_MISSION{n} font=Doris rect=10,8,100,20\n";
}

// The Viking and Maya list: a title beside each mission.
std::string MenuCampaign3x3List()
{
    // Missions count 1 to 3 in the captions and 0 to 2 in the argument. The titles are fields
    // without a define, so the manifest gives them no text; each starts 8 pixels below the top of
    // its button, 88 beside 80 for the first.
    return "clip MenuCampaign3x3.image frames=4 rect=20,20,60,40 color=000000\n"
           "clip MenuCampaign3x3.btnMission{1..3} rect=140,{n*44+36},200,36 color=C0A020 cmd=ShowBriefing "
           "arg={n-1}\n"
           "text MenuCampaign3x3.btnMission{1..3} define=MM_MISSION{n} font=Doris rect=10,8,180,20\n"
           "field MenuCampaign3x3.textMission{1..3} rect=350,{n*44+44},120,16\n";
}

// The Zovi Vurud list: twelve rows of 51 pixels in a column that a finger
// on any row drags (the rows' script says so in _bIsDragState); the
// arrows tell of rows above and below.
std::string MenuCampaignDarkList()
{
    // Row 1 starts at 51 - 11 = 40 and row 12 ends at 601 + 48 = 649, within the list's 660. The
    // drag limits apply to the parent MissionList, x fixed at 140 and y from -420 to 40: at -420
    // the last row ends at 229 on the screen, above the lower arrow at 236. More rows need a lower
    // limit.
    return "clip MenuCampaignDark.image frames=4 rect=20,20,60,40 color=000000\n"
           "clip MenuCampaignDark.MissionList rect=140,0,200,660\n"
           "clip MenuCampaignDark.MissionList.btnMission{1..12} rect=0,{n*51-11},200,48 color=8040A0 "
           "cmd=ShowBriefing arg={n-1} dragparent=140,-420,140,40 dragstate=_bIsDragState\n"
           "text MenuCampaignDark.MissionList.btnMission{1..12} define=MM_MISSION{n} font=Doris "
           "rect=10,14,180,20\n"
           "clip MenuCampaignDark.ArrowUp frames=2 rect=360,44,24,24 color=000000\n"
           "clip MenuCampaignDark.ArrowDown frames=2 rect=360,236,24,24 color=000000\n";
}

// The briefing: the title, the story the finger drags up and down (its
// top 50 pixels down at rest), and the arrows.
std::string MenuBriefingPage()
{
    // Equal x limits of 40 keep the story from moving sideways; y runs from 50 at rest up to -600.
    // The story field is 212 high and so ends at 262 at rest, above the buttons at 270.
    return "field MenuBriefing.txtTitle rect=40,16,400,20\n"
           "clip MenuBriefing.BriefStory rect=40,50,400,10 drag=40,-600,40,50\n"
           "field MenuBriefing.BriefStory.txtStory multiline rect=0,0,400,212\n"
           "clip MenuBriefing.ArrowUp frames=2 rect=450,50,20,20 color=000000\n"
           "clip MenuBriefing.ArrowDown frames=2 rect=450,240,20,20 color=000000\n";
}

// The load menu: five numbered slots, the automatic save and the save made
// on leaving, each a touch area with its line; the pause menu leads here too.
std::string LoadMenu()
{
    SLine o;
    // Unlike the pages above, this section declares its own root, ahead of its parts. The labels
    // INGAME and MENU let one page serve both the pause menu and the main menu.
    o("root MenuLoad labels=show,focus_out,focus_in,hide,INGAME,MENU color=203050");
    // Five slots 36 pixels apart run from y 44 to 220, just above the two special saves at 224.
    // Load takes a number here and the words autosave or latest below, so the receiver has to tell
    // the two apart.
    o("clip MenuLoad.btnSlot{0..4} rect=40,{n*36+44},400,32 color=304060 cmd=Load arg={n}");
    o("field MenuLoad.btnSlot{0..4}.txtSlot{n} rect=8,8,384,16");
    o("clip MenuLoad.btnSlotAutosave rect=40,224,195,32 color=306040 cmd=Load arg=autosave");
    o("field MenuLoad.btnSlotAutosave.txtSlotAutosave rect=8,8,180,16");
    // The two special saves share one row: 40 to 235 and 245 to 440, together the span of a full
    // slot.
    o("clip MenuLoad.btnSlotLatest rect=245,224,195,32 color=306040 cmd=Load arg=latest");
    o("field MenuLoad.btnSlotLatest.txtSlotLatest rect=8,8,180,16");
    o("clip MenuLoad.btnBack rect=20,270,120,36 color=808080 cmd=PopMenu");
    o("text MenuLoad define=MM_LOADSAVE_CAPTION rect=160,20,160,16");
    o("text MenuLoad.btnBack define=MM_BACK font=Doris rect=10,8,100,20");
    // This adds to the page IGMLoadAndSave from kInGameMenus: it sits 48 below btnSave and opens
    // the same MenuLoad as the main menu.
    o("clip IGMLoadAndSave.btnLoad rect=140,148,200,36 color=3060C0 cmd=PushMenu arg=MenuLoad");
    o("text IGMLoadAndSave.btnLoad define=IGM_LOAD font=Doris rect=10,8,180,20");
    return o.text;
}

// The options hub's turn and reset, the autosave page's switch, periods and
// ticks, the volume page's knobs (0 to 170 px on their tracks) and the
// language buttons of both language pages.
std::string OptionsMenus()
{
    SLine o;
    // Two buttons of 95 and a gap of 10 fill the 200 pixels of the buttons below them, and end at
    // y 86, above btnSound at 100.
    o("clip MenuOptions.btnOrientation rect=140,50,95,36 color=806040 cmd=Orientation");
    o("clip MenuOptions.btnReset rect=245,50,95,36 color=A04040 cmd=Reset");
    o("text MenuOptions.btnOrientation define=MM_ORIENTATION font=Doris rect=4,10,88,16");
    o("text MenuOptions.btnReset define=MM_RESETGAME font=Doris rect=4,10,88,16");
    o("field MenuOptionsAutosave.txtAutosaveOnOff rect=140,60,200,16");
    o("clip MenuOptionsAutosave.btnToggle rect=140,80,200,36 color=60A040 cmd=toggle");
    // set gets the index 0, 1 or 2 and not the period; the captions below name 5, 10 and 30 in
    // that order, so index and caption have to be changed together.
    o("clip MenuOptionsAutosave.btnEvery{0..2} rect={n*110+60},140,100,36 color=4060A0 cmd=set arg={n}");
    o("text MenuOptionsAutosave.btnToggle define=MM_AUTOSAVE font=Doris rect=10,8,180,20");
    o("text MenuOptionsAutosave.btnEvery0 define=MM_AUTOSAVE_EVERY5 font=Doris rect=4,10,92,16");
    o("text MenuOptionsAutosave.btnEvery1 define=MM_AUTOSAVE_EVERY10 font=Doris rect=4,10,92,16");
    o("text MenuOptionsAutosave.btnEvery2 define=MM_AUTOSAVE_EVERY30 font=Doris rect=4,10,92,16");
    // Each box stands at the left edge of its button by the same formula, 14 pixels below it.
    o("clip MenuOptionsAutosave.Checkbox{0..2} frames=2 rect={n*110+60},190,20,20 color=000000");
    // Track 190 less knob 20 gives the 170 pixels of travel for both volumes; the knob is placed
    // from the track's left edge.
    o("clip MenuOptionsSound.musicvolume rect=140,100,190,16 color=404040");
    o("clip MenuOptionsSound.musicvolume.btnSlider rect=0,0,20,16 color=E0E0E0 drag=0,0,170,0");
    o("clip MenuOptionsSound.sfxvolume rect=140,160,190,16 color=404040");
    o("clip MenuOptionsSound.sfxvolume.btnSlider rect=0,0,20,16 color=E0E0E0 drag=0,0,170,0");
    // codes and names run in parallel: entry i of codes is the argument sent, entry i of names
    // ends both the clip's name and the define. English gives btnLangEN, STR_LANG_EN and en. A new
    // language needs an entry in each array, a higher loop limit and room in the row, which
    // already ends at 454.
    const char* const codes[6] = {"en", "fr", "de", "it", "sp", "jp"};
    const char* const names[6] = {"EN", "FR", "DE", "IT", "SP", "JP"};
    for (int i = 0; i < 6; ++i) {
        const std::string x = std::to_string(30 + i * 72);
        // Both language pages get the same buttons, so they stay alike; what differs is how each
        // is left, by PopMenu or by btnOk switching to the main menu.
        for (const char* page : {"MenuSelectLanguage", "MenuSelectLanguageFirstRun"}) {
            const std::string b = std::string(page) + ".btnLang" + names[i];
            o("clip " + b + " rect=" + x + ",120,64,40 color=4060A0 cmd=language arg=" + codes[i]);
            o("text " + b + " define=STR_LANG_" + names[i] + " font=Doris rect=4,12,56,16");
        }
    }
    return o.text;
}

// The mission's end over the paused game: a frame per result (0 lost, 1 to
// 5 the won results), the way on; then the statistics of eight players.
std::string EndMenus()
{
    SLine o;
    o("root MissionEnd frames=6 color=202020");
    // PlayerPathScript taps 240,278 here and 390,299 on the statistics, so both ways on have to
    // stay under those points.
    o("clip MissionEnd.btnEndMission rect=180,260,120,36 color=808080 cmd=endmission");
    o("text MissionEnd.btnEndMission define=GUI_BRIEF_OK_TT font=Doris rect=10,8,100,20");
    o("root MenuStatistics color=202040");
    o("method MenuStatistics Init");
    o("clip MenuStatistics.icons frames=2 rect=10,10,60,20 color=000000");
    // Captions and rows share the left edge 130 and the column step 56, so caption 3 stands over
    // amount 3, at 130 + 168 = 298.
    o("clip MenuStatistics.StringsCaptions rect=130,40,340,20");
    o("field MenuStatistics.StringsCaptions.txtStatistics{0..5} rect={n*56},0,54,16");
    o("field MenuStatistics.txtYouWin rect=160,10,160,20");
    // Rows lie 26 pixels apart from y 64: player 7 starts at 7 * 26 + 64 = 246 and ends at 270,
    // above the buttons at 284.
    o("clip MenuStatistics.player{0..7}_race frames=4 rect=10,{n*26+64},24,24 color=000000");
    o("clip MenuStatistics.player{0..7}_icon labels=WIN,LOSE frames=2 rect=40,{n*26+64},24,24 color=000000");
    o("clip MenuStatistics.StatisticsString{0..7} rect=130,{n*26+64},340,24");
    // With two ranges in the path, {n*56} has to follow the second, the column; the row comes from
    // the parent StatisticsString and needs no part in this line.
    o("field MenuStatistics.StatisticsString{0..7}.amount{0..5} rect={n*56},4,54,16");
    o("clip MenuStatistics.btnSwitch rect=20,284,140,30 color=4060A0 cmd=SwitchDisplayMode");
    o("field MenuStatistics.btnSwitch.txtSwitch rect=6,6,128,16");
    o("clip MenuStatistics.btnNext rect=320,284,140,30 color=40A040 cmd=next");
    o("field MenuStatistics.btnNext.txtNextOk rect=6,6,128,16");
    return o.text;
}

// The media browser: tabs, the caption, the arrows, a column of seven slots
// 56 px apart that moves with its markers, and the areas a drag may end on.
std::string MediaLibraryMenu()
{
    SLine o;
    o("root MenuMediaLibrary color=101010");
    o("field MenuMediaLibrary.txtCaption rect=186,10,200,16");
    // Each of the four tabs sends a command named after itself and no argument, so a new tab needs
    // a command word of its own.
    o("clip MenuMediaLibrary.btnPlaylists rect=10,40,160,40 color=405060 cmd=Playlists");
    o("clip MenuMediaLibrary.btnArtists rect=10,90,160,40 color=405060 cmd=Artists");
    o("clip MenuMediaLibrary.btnAlbums rect=10,140,160,40 color=405060 cmd=Albums");
    o("clip MenuMediaLibrary.btnAllMusic rect=10,190,160,40 color=405060 cmd=AllMusic");
    o("clip MenuMediaLibrary.btnAllMusic.img frames=2 rect=140,10,16,16 color=000000");
    o("clip MenuMediaLibrary.btnBack rect=10,270,160,40 color=808080 cmd=PopMenu");
    o("text MenuMediaLibrary.btnPlaylists define=IPOD_PLAYLISTS font=Doris rect=10,12,120,16");
    o("text MenuMediaLibrary.btnArtists define=IPOD_ARTISTS font=Doris rect=10,12,120,16");
    o("text MenuMediaLibrary.btnAlbums define=IPOD_ALBUMS font=Doris rect=10,12,120,16");
    o("text MenuMediaLibrary.btnAllMusic define=IPOD_ALLMUSIC font=Doris rect=10,12,120,16");
    o("text MenuMediaLibrary.btnBack define=IPOD_CLOSE font=Doris rect=10,12,120,16");
    o("clip MenuMediaLibrary.ArrowUp frames=2 rect=450,30,20,20 color=000000");
    o("clip MenuMediaLibrary.ArrowDown frames=2 rect=450,290,20,20 color=000000");
    o("clip MenuMediaLibrary.List rect=186,0,294,400");
    // The markers are 56 apart inside List and the slots 56 apart on the screen. The slots begin
    // 45 lower, at the lower edge of btnDummyTop, so slot 2 is at 157 and marker 2 at 112 while
    // List is at y 0.
    o("clip MenuMediaLibrary.List.marker{0..6} rect=0,{n*56},4,4");
    // Both areas come after List and so lie over it, covering the column above y 45 and from y 300
    // down.
    o("clip MenuMediaLibrary.btnDummyTop rect=186,0,294,45 color=101010");
    o("clip MenuMediaLibrary.btnDummyBottom rect=186,300,294,20 color=101010");
    // The slots stay put over the moving column: a slot is a place on screen.
    o("clip MenuMediaLibrary.btnSlot{0..6} rect=186,{n*56+45},294,54 color=303030");
    return o.text;
}

} // namespace

const char* GameManifest()
{
    // The static is built on the first call and lives to the end of the program, so the pointer
    // stays valid and callers must not free it. The first term is made a std::string because two C
    // strings cannot be added. Sections that open a root come before those adding to it:
    // kInGameMenus before MenuHelpPages and LoadMenu, kFrontEndPages before MenuInfoPage and
    // MenuHistoryPage.
    static const std::string text = std::string(kFrontEndAndHud) + kSidebarRoot + SidebarBars() + kInGameMenus +
                                    kFrontEndPages + StartScreens() + MenuInfoPage() + MenuHelpPages() +
                                    MenuHistoryPage() + MenuCampaignChoice() + MenuCampaignRomanList() +
                                    MenuCampaign3x3List() + MenuCampaignDarkList() + MenuBriefingPage() +
                                    LoadMenu() + OptionsMenus() + EndMenus() + MediaLibraryMenu();
    return text.c_str();
}

} // namespace GuiSwf
