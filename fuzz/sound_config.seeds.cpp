// Seeds for sound_config: the generated sound configuration, titles that
// exist only under the given folder, and volumes out of range.
#include <string>
#include <vector>

#include "soundbank/SoundBankWriter.h"
#include "support/SeedWriter.h"

int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    w.Add("generated_tracks", soundbank::SoundTracksConfig());
    w.Add("generated_volumes", soundbank::SoundFxConfig({"SOUND_AMB_BIRD", "SOUND_GUI_CLICK01", "SOUND_AMB_WIND"}));
    // The target writes a.wav under Music and b.wav only under Extra/Music, then asks for
    // playlists with "Extra", so the two titles are found in different folders. The keys skip
    // ROMAN4, repeat a.wav and give a number where a path belongs.
    w.Add("titles", "[ROMANSOUNDTRACKS_SETTLE]\r\n{\r\nROMAN0 = \"Music/a.wav\"\r\nROMAN1 = \"Music/b.wav\"\r\n"
                    "ROMAN2 = \"\"\r\nROMAN5 = \"Music/a.wav\"\r\nROMAN3 = 17\r\n}\r\n"
                    "[ROMANSOUNDTRACKS_SETTLE_FADETIME]\r\n{\r\nROMAN0 = -5\r\nROMAN1 = \"x\"\r\n}\r\n"
                    "[MENUSOUNDTRACKS_STARTMENU]\r\n{\r\nMENU0 = \"../Music/a.wav\"\r\nMENU1 = \"Music/a.wav\"\r\n}\r\n");
    // Both ends of the signed 32-bit range, a number far beyond it, a word and a list: the target
    // still expects each volume within 0 to 100.
    w.Add("volumes", "[SOUND_VOLUMES]\r\n{\r\nSOUND_AMB_BIRD = -2147483648\r\nSOUND_GUI_CLICK01 = 2147483647\r\n"
                     "SOUND_AMB_WIND = 1e30\r\nSOUND_AMB_OCEAN = \"loud\"\r\nSOUND_AMB_RIVER[3] = 1,2,3,\r\n}\r\n");
    // No file has this name, so a playlist that lists it aborts the target.
    w.Add("long_path", "[DARKSOUNDTRACKS_DARK]\r\n{\r\nDARK0 = \"" + std::string(600, 'p') + "\"\r\n}\r\n");
    // With size 0 the target hands the parser a pointer to a static byte instead of the input's.
    w.Add("empty", "");
    return w.Finish();
}
