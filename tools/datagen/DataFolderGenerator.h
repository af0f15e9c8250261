#pragma once
// A minimal data folder for the program: beside the executable (or in any
// folder a test names) it writes
//   Config/MainConfig.cfg, Config/WarningTypes.cfg   (the other files of the
//   Config/Transport.cfg, Config/Animals.cfg           start-up list stay absent)
//   GameData/buildingInfo.bin,
//   GameData/BuildingTrigger.bin                      the building data (buildinginfo)
//   GameData/HomlingValues.bin                        the unit values (homlingvalues)
//   texts.bar                                         six languages, every id
//   Map/Tutorial/tutorial01.edm                       the first tutorial
//   Map/Tutorial/tutorial02.edm, tutorial03.edm       tutorial set-up maps
//   Map/Campaign/roman04.map                          the first Roman mission
//   Snd/, Music/, Config/SoundTracks.cfg,
//   Config/SoundFX.cfg                                the sound bank (soundbank)
//   texture9.pvr                                      the logo picture
//   GUI.swf, texture0.pvr to texture4.pvr             the menu movie and its textures
//   spriteinfo.dat, sprites.bar, Gfx/                 the game's sprite set: every
//                                                     object the maps show
//   land.pvr                                          the landscape atlas
//   justus.ttf, komatuna.ttf                          DejaVu Sans and DejaVu Serif
//   doris.fnt                                         the bitmap font (fntwriter)
//   Save/                                             the save folder, empty
// Maps hold the information chunks game set-up reads (two players in one
// set-up, the second a computer of random race; a description in three
// parts; the data checksums 355 and 298). The first tutorial and the Roman
// mission are complete mission maps of 64 x 64 elements that a game starts
// from (mapwriter/MissionMapWriter.h).
#include <string>
#include <vector>

#include "texwriter/RgbaPicture.h"

namespace datagen {

struct SDataFolderOptions {
    bool config = true;
    bool texts = true;
    bool maps = true;
    bool sound = true;
    bool graphics = true;
    bool fonts = true;
    // Keep files that are there already (a user's own data) instead of
    // replacing them; the save folder is never touched.
    bool keepExisting = false;
};

// The relative names the generator writes, in order (folders end in "/").
std::vector<std::string> GeneratedNames(const SDataFolderOptions& options = {});

// False with a one-line reason when a file cannot be written.
bool GenerateDataFolder(const std::string& folder, const SDataFolderOptions& options = {},
                        std::string* error = nullptr);

// The logo of "texture9.pvr" (type 18, 128 x 64): a blue sky over a green
// band (the bottom 16 rows), a red house and a yellow sun.
texwriter::CRgbaPicture GeneratedLogo();
// GUI texture 0 to 4 (type 18, 16 x 16).
texwriter::CRgbaPicture GeneratedGuiTexture(int index);

// "Config/Transport.cfg": supply shares that add up to 100 per good for
// every race, so that each consumer of a contested good is served.
std::string GeneratedTransportConfig();

// The texts of the generated texts.bar: SyntheticText, except a few ids
// that later checks name.
std::string GeneratedText(int language, int id);

} // namespace datagen
