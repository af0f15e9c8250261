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
# The loading screen: its text while the game is built, then a tap
# anywhere (the full-screen clip, shown when the game is ready) goes on.
root Loading color=000000
field Loading.TextFields.txtLoading rect=160,150,160,16
field Loading.TextFields.txtBrief rect=40,40,400,100
clip Loading.TextFields.TapContinue rect=0,0,480,320 color=000000 visible=0
text Loading.TextFields.TapContinue define=MM_CONTINUE rect=160,280,160,16
method Loading.TextFields.TapContinue onRelease
root Saving color=000000
# The fade into the game: "out" plays it, over the HUD.
root FadeScreen labels=show,focus_out,focus_in,hide,out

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
clip HUD.Zoom rect=4,60,24,140
clip HUD.Zoom.btnZoomSlider arrow rect=0,60,24,16 color=C0C0C0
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
clip HUD.btnIGM cmd=PushMenu arg=igm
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

# The side bar: a frame per record kind of the bar it shows.
root Sidebar frames=39 rect=0,40,200,280 color=000000
clip Sidebar.btnClose arrow rect=170,250,30,30 color=A04040 cmd=close
field Sidebar.Warriors.txtDeltaAmount rect=0,200,40,14
clip Sidebar.GoodsDistribution.GDRatioControl{0..4}.Ratio.btnSlider
clip Sidebar.GoodsDistribution.Other.Ratio.btnSlider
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
# The question: its frame "INGAME" in a game, "MENU" in the front end.
root MenuConfirm labels=show,focus_out,focus_in,hide,INGAME,MENU color=303030
field MenuConfirm.txtDialogMessage rect=40,100,400,60
clip MenuConfirm.btnYes rect=100,200,120,36 color=40A040 cmd=yes
clip MenuConfirm.btnNo rect=260,200,120,36 color=A04040 cmd=no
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
