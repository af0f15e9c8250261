#include "GuiManifest.h"

namespace GuiSwf {

const char* GameManifest()
{
    return R"(# The menu movie of the game. Coordinates are movie pixels (480 x 320).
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
clip Splash.btnSplash rect=0,0,480,320 color=305070 cmd=SwitchMenu arg=MenuMain
text Splash.btnSplash define=MM_CONTINUE rect=160,280,160,16

# The main menu and the front-end menus it pushes. Every button carries its
# label and every page its heading, each a text of the string table.
root MenuMain color=1E5A32
clip MenuMain.Title rect=90,16,300,44 color=F0C040
text MenuMain.Title define=MM_GAME_NAME rect=20,12,260,20
clip MenuMain.btnPlay rect=140,80,200,36 color=C03030 cmd=PushMenu arg=MenuCampaign
clip MenuMain.btnLoad rect=140,124,200,36 color=3060C0 cmd=PushMenu arg=MenuLoad
clip MenuMain.btnOptions rect=140,168,200,36 color=C0A020 cmd=PushMenu arg=MenuOptions
clip MenuMain.btnHelp rect=140,212,200,36 color=A040C0 cmd=PushMenu arg=MenuHelp
clip MenuMain.btnCredits rect=140,256,200,36 color=20A0A0 cmd=PushMenu arg=MenuCredits
text MenuMain.btnPlay define=MM_PLAY font=Doris rect=10,8,180,20
text MenuMain.btnLoad define=MM_LOADSAVE_CAPTION font=Doris rect=10,8,180,20
text MenuMain.btnOptions define=GUI_CAPTION_SETUP_PLAYER font=Doris rect=10,8,180,20
text MenuMain.btnHelp define=HELP_HELP font=Doris rect=10,8,180,20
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
root MenuOptionsAutosave color=405060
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
clip MenuCampaign.btnRoman rect=140,80,200,36 color=C03030 cmd=PushMenu arg=MenuCampaignRoman
text MenuCampaign.btnRoman define=MM_CMPG_ROMAN font=Doris rect=10,8,180,20
text MenuCampaign define=MM_SELECT_CAMPAIGN rect=160,20,160,16
text MenuCampaign.btnBack define=MM_BACK font=Doris rect=10,8,100,20
root MenuCampaign3x3 color=503020
clip MenuCampaign3x3.btnBack rect=20,270,120,36 color=808080 cmd=PopMenu
text MenuCampaign3x3 define=MM_SELECT_MISSION rect=160,20,160,16
text MenuCampaign3x3.btnBack define=MM_BACK font=Doris rect=10,8,100,20
root MenuCampaignRoman color=503020
clip MenuCampaignRoman.btnBack rect=20,270,120,36 color=808080 cmd=PopMenu
clip MenuCampaignRoman.btnTutorial1 rect=140,80,200,36 color=C0A020 cmd=ShowBriefing arg=0
text MenuCampaignRoman.btnTutorial1 define=MM_PLAY font=Doris rect=10,8,180,20
text MenuCampaignRoman define=MM_CMPG_ROMAN rect=160,20,160,16
text MenuCampaignRoman.btnBack define=MM_BACK font=Doris rect=10,8,100,20
root MenuCampaignDark color=201020
clip MenuCampaignDark.btnBack rect=20,270,120,36 color=808080 cmd=PopMenu
text MenuCampaignDark define=MM_CMPG_DARK rect=160,20,160,16
text MenuCampaignDark.btnBack define=MM_BACK font=Doris rect=10,8,100,20
root MenuBriefing color=302010
clip MenuBriefing.btnBack rect=20,270,120,36 color=808080 cmd=PopMenu
clip MenuBriefing.btnPlay rect=340,270,120,36 color=30A030 cmd=Play
text MenuBriefing.btnPlay define=MM_PLAY font=Doris rect=10,8,100,20
text MenuBriefing.btnBack define=MM_BACK font=Doris rect=10,8,100,20
# The loading screen: the mission's brief and its text while the game is
# built, then a tap anywhere (the full-screen clip, shown when the game is
# ready) goes on.
root Loading color=000000
text Loading.TextFields name=txtBrief rect=40,40,400,100
clip Loading.TextFields.txtLoading rect=160,150,160,16
text Loading.TextFields.txtLoading define=MM_LOADING rect=0,0,160,16
clip Loading.TextFields.TapContinue rect=0,0,480,320 color=000000 visible=0
text Loading.TextFields.TapContinue define=MM_CONTINUE rect=160,280,160,16
method Loading.TextFields.TapContinue onRelease
root Saving color=000000
# The fade into the game is not drawn yet: its screen stays clear.
root FadeScreen

# The heads-up display and the controls the game addresses by path.
root HUD labels=show,focus_out,focus_in,hide,INGAME,MENU
method HUD openMinimap
method HUD closeMinimap
method HUD showResourceBar
method HUD hideResourceBar
method HUD showMessages
method HUD hideMessages
clip HUD.btnMinimap arrow
clip HUD.btnZoomSlider arrow
clip HUD.btnBuildings arrow
clip HUD.btnHomlings arrow
clip HUD.BuildBuildings.btnBuildBasic arrow
clip HUD.BuildBuildings.btnBuildMetal arrow
clip HUD.BuildBuildings.btnBuildFood arrow
clip HUD.BuildBuildings.btnBuildTown arrow
clip HUD.BuildBuildings.btnBuildMilitary arrow
clip HUD.BuildBuildings.btnBuildEyecatchers arrow
clip HUD.BuildMenu.btnBuilding{0..11} arrow
clip HUD.HomlingsMenu.btnSelectArmy arrow
clip HUD.HomlingsMenu.btnJobOverview arrow
clip HUD.HomlingsMenu.btnBasicOccupations arrow
clip HUD.HomlingsMenu.btnSpecialists arrow
clip HUD.HomlingsMenu.btnFindHomling arrow
clip HUD.Messages.hitzone arrow rect=100,280,280,30 color=303030
clip HUD.Messages.TextArea.Arrow_cross labels=frame0,frame1,frame2
clip HUD.btnMessages arrow
clip HUD.ResourceBar.Panel.hitzone arrow rect=0,0,200,20 color=404040
clip HUD.DragControl.YesNoButtons.btnYes arrow
clip HUD.DragControl.YesNoButtons.btnNo arrow
clip HUD.btnCompressTime arrow
clip HUD.ContextMenus.Buttons.btnDestroyBuilding arrow
clip HUD.ContextMenus.Buttons.btnDestroyVehicleInProduction arrow
clip HUD.ContextMenus.Buttons.btnNextBuilding arrow
clip HUD.ContextMenus.Buttons.btnSwitchProduction arrow
clip HUD.ContextMenus.Buttons.btnWorkarea arrow
clip HUD.ContextMenus.Buttons.btnBuildingPriority arrow
clip HUD.ContextMenus.Buttons.btnSidebar arrow
clip HUD.ContextMenus.Buttons.btnFull arrow
clip HUD.ContextMenus.Buttons.btnEmpty arrow
clip HUD.ContextMenus.Buttons.btnSidebarTrade arrow
clip HUD.ContextMenus.Buttons.btnSidebarGoodsOut arrow
clip HUD.ContextMenus.Buttons.btnTarget arrow
clip HUD.ContextMenus.Buttons.btnHoldPosition arrow
clip HUD.ContextMenus.Buttons.btnPatrol arrow
clip HUD.ContextMenus.Buttons.btnSelectWounded arrow
clip HUD.ContextMenus.Buttons.btnMagic arrow
clip HUD.ContextMenus.Buttons.btnTransform arrow
clip HUD.ContextMenus.Buttons.btnVillage arrow
clip HUD.ContextMenus.Buttons.btnSpell{0..7} arrow
clip HUD.ContextMenus.Buttons.btnDestroy arrow
clip HUD.ContextMenus.Buttons.btnNext arrow
clip HUD.btnIGM
clip HUD.ResourceBar.Panel.btnGoodsOverview

root BuildInfo
clip BuildInfo.BuildInfoWindow.btnBuild arrow

root Sidebar
clip Sidebar.Specialists.btnSelect{0..3} arrow
clip Sidebar.Specialists.btnUp1 arrow
clip Sidebar.Specialists.btnUp5 arrow
clip Sidebar.Specialists.btnInf arrow
clip Sidebar.Specialists.btnDown1 arrow
clip Sidebar.Specialists.btnDown5 arrow
clip Sidebar.Specialists.btnNone arrow
clip Sidebar.BasicOccupations.btnSelect{0..2} arrow
clip Sidebar.BasicOccupations.btnUp1 arrow
clip Sidebar.BasicOccupations.btnUp5 arrow
clip Sidebar.BasicOccupations.btnInf arrow
clip Sidebar.BasicOccupations.btnDown1 arrow
clip Sidebar.BasicOccupations.btnDown5 arrow
clip Sidebar.BasicOccupations.btnNone arrow
clip Sidebar.Warriors.btnSelect{0..9} arrow
clip Sidebar.Warriors.btnUp1 arrow
clip Sidebar.Warriors.btnUp5 arrow
clip Sidebar.Warriors.btnInf arrow
clip Sidebar.Warriors.btnDown1 arrow
clip Sidebar.Warriors.btnDown5 arrow
clip Sidebar.Warriors.btnNone arrow
clip Sidebar.FindHomlings.btnSelect{0..8} arrow
clip Sidebar.FindHomlings.btnSelectOne arrow
clip Sidebar.FindHomlings.btnSelectVisible arrow
clip Sidebar.FindHomlings.btnSelectAllIinSector arrow
clip Sidebar.btnGood{0..28} arrow
clip Sidebar.GoodsOverview.btnGoodsDistribution arrow
clip Sidebar.Tools.btnSelect{0..6} arrow
clip Sidebar.Tools.btnUp1 arrow
clip Sidebar.Tools.btnUp5 arrow
clip Sidebar.Tools.btnInf arrow
clip Sidebar.Tools.btnDown1 arrow
clip Sidebar.Tools.btnDown5 arrow
clip Sidebar.Tools.btnNone arrow
clip Sidebar.Weapons.btnSelect{0..3} arrow
clip Sidebar.Weapons.btnUp1 arrow
clip Sidebar.Weapons.btnUp5 arrow
clip Sidebar.Weapons.btnInf arrow
clip Sidebar.Weapons.btnDown1 arrow
clip Sidebar.Weapons.btnDown5 arrow
clip Sidebar.Weapons.btnNone arrow
clip Sidebar.Vehicles.btnSelect{0..2} arrow
clip Sidebar.Vehicles.btnUp1 arrow
clip Sidebar.Vehicles.btnUp5 arrow
clip Sidebar.Vehicles.btnInf arrow
clip Sidebar.Vehicles.btnDown1 arrow
clip Sidebar.Vehicles.btnDown5 arrow
clip Sidebar.Vehicles.btnNone arrow

# In-game menus and the remaining front-end pages.
root igm color=203040
clip igm.btnResume rect=140,140,200,36 color=808080 cmd=PopMenu
text igm.btnResume define=IGM_CONTINUE font=Doris rect=10,8,180,20
root cheats color=400000
clip cheats.btnBack rect=20,270,120,36 color=808080 cmd=PopMenu
text cheats.btnBack define=MM_BACK font=Doris rect=10,8,100,20
root MissionEnd color=202020
root MenuLoad color=203050
clip MenuLoad.btnBack rect=20,270,120,36 color=808080 cmd=PopMenu
text MenuLoad define=MM_LOADSAVE_CAPTION rect=160,20,160,16
text MenuLoad.btnBack define=MM_BACK font=Doris rect=10,8,100,20
root IGMLoadAndSave color=203050
root IGMSave color=203050
root MenuStatistics color=202040
root MenuConfirm color=303030
clip MenuConfirm.btnYes rect=100,200,120,36 color=40A040
clip MenuConfirm.btnNo rect=260,200,120,36 color=A04040
text MenuConfirm.btnYes define=MM_YES font=Doris rect=10,8,100,20
text MenuConfirm.btnNo define=MM_NO font=Doris rect=10,8,100,20
root MenuMediaLibrary color=101010
root MenuCredits color=102030
clip MenuCredits.btnBack rect=20,270,120,36 color=808080 cmd=PopMenu
text MenuCredits.btnBack define=MM_BACK font=Doris rect=10,8,100,20
clip MenuCredits.Area.Text rect=40,0,400,40
root IGMObjective color=203020
root MenuInfo color=202030
root MenuHelp labels=show,focus_out,focus_in,hide,INGAME,MENU color=302040
clip MenuHelp.btnBack rect=200,270,80,36 color=808080 cmd=PopMenu
text MenuHelp define=HELP_HELP rect=160,20,160,16
text MenuHelp.btnBack define=MM_BACK font=Doris rect=10,8,60,20
root MenuHistory color=302010
clip MenuHistory.Area.Text rect=40,0,400,40
)";
}

} // namespace GuiSwf
