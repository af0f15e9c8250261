/*
 * Runs a real GUI manager over a movie written to a temporary folder, with services that answer
 * from static state the tests can set and read. The constructor resets that state, installs the
 * services and registers the recorder before it loads the movie, so the load already meets them.
 * Tests then send touches and look up clips from the movie's root. Because the state is static,
 * two fixtures alive at once would overwrite each other's.
 */
#include "GuiManagerFixture.h"

#include "baselib/EventTypes.h"
#include "baselib/Evn_Event.h"
#include "guiswf/GuiManifest.h"
#include "guiswf/GuiSwfWriter.h"
#include "swf/character.h"
#include "swf/edit_text_character.h"
#include "swf/movie_definition.h"
#include "swf/sprite_instance.h"

swfrt::character* ShowControl(VazeziRU* movie, const char* path)
{
    swfrt::character* root = movie->GetFlashRoot();
    const std::string p = path;
    // True only for a path that begins with the prefix; other controls need no frame change before
    // the lookup.
    if (p.rfind("Sidebar.", 0) != 0)
        return movie->Find(path, root);
    static const std::map<std::string, int> kinds = {
        {"Weapons", 11},     {"Tools", 12},       {"Warriors", 16},         {"Vehicles", 17},
        {"JobOverview", 29}, {"Specialists", 30}, {"BasicOccupations", 31}, {"GoodsOverview", 32},
        {"GoodsDistribution", 34}, {"FindHomlings", 38}};
    // The search starts at 8, the length of "Sidebar.", and so finds the dot after the bar's name.
    // "Sidebar.Warriors.btnSelect0" gives "Sidebar.Warriors", whose rest "Warriors" selects frame
    // 16.
    const std::string bar = p.substr(0, p.find('.', 8));
    const auto kind = kinds.find(bar.substr(8));
    movie->GotoFrame(movie->Find("Sidebar", root), kind != kinds.end() ? kind->second : 14, false);
    swfrt::character* clip = nullptr;
    // Tries page 0, then page 1, and stays on the first that has the control. Null means that
    // neither has it.
    for (int page = 0; page < 2 && !clip; ++page) {
        if (kind != kinds.end())
            movie->GotoFrame(movie->Find(bar.c_str(), root), page, false);
        clip = movie->Find(path, root);
    }
    return clip;
}

std::map<std::string, int> CGuiManagerFixture::s_mLoadedTextures;
std::set<std::string> CGuiManagerFixture::s_sFailingTextures;
bool CGuiManagerFixture::s_bGameRunning = false;
bool CGuiManagerFixture::s_bTutorial = false;
// Stays -1 until the map input service is called, then holds 0 or 1.
int CGuiManagerFixture::s_iMapInput = -1;
int CGuiManagerFixture::s_iNextGlName = 7;

namespace {

std::string s_sFolder;

// Hands out a new name for each load, counting up from 7. A path in the failing set returns false
// and leaves the three outputs untouched.
bool LoadTexture(const char* path, int& name, int& width, int& height)
{
    if (CGuiManagerFixture::s_sFailingTextures.count(path))
        return false;
    name = CGuiManagerFixture::s_iNextGlName++;
    width = 16;
    height = 16;
    CGuiManagerFixture::s_mLoadedTextures[path] = name;
    return true;
}

bool IsTextureLoaded(const char* path)
{
    return CGuiManagerFixture::s_mLoadedTextures.count(path) != 0;
}

void RemoveTexture(const char* path)
{
    CGuiManagerFixture::s_mLoadedTextures.erase(path);
}

} // namespace

CGuiManagerFixture::CGuiManagerFixture(const std::string& manifest)
{
    s_mLoadedTextures.clear();
    s_sFailingTextures.clear();
    s_bGameRunning = false;
    s_bTutorial = false;
    s_iMapInput = -1;
    s_iNextGlName = 7;
    s_sFolder = dir.Path() + "/";
    SGuiServices& s = GuiServices();
    s.IsGameRunning = [] { return CGuiManagerFixture::s_bGameRunning; };
    // The tutorial flag counts only while a game runs, so a test has to set both.
    s.IsTutorialGame = [] { return CGuiManagerFixture::s_bGameRunning && CGuiManagerFixture::s_bTutorial; };
    s.SetMapInput = [](bool on) { CGuiManagerFixture::s_iMapInput = on ? 1 : 0; };
    s.LoadTexture = LoadTexture;
    s.IsTextureLoaded = IsTextureLoaded;
    s.RemoveTexture = RemoveTexture;
    s.DataPath = [](const char* name) { return s_sFolder + name; };
    s.GetString = [](int id) { return id == 818 ? "text 818" : "other"; };
    s.GetDefineValue = [](const char*) { return 818; };

    engine = std::make_unique<IEventEngine>();
    engine->RegisterHandle(&recorder);
    // The game's movie is written once per process: the tables of cases
    // make a fixture per row.
    static const std::vector<uint8_t> s_vGameMovie = GuiSwf::BuildOrThrow(GuiSwf::GameManifest()).bytes;
    const std::string path =
        dir.Write("GUI.swf", manifest.empty() ? s_vGameMovie : GuiSwf::BuildOrThrow(manifest).bytes);
    gui = std::make_unique<CGUIManager>();
    loaded = gui->LoadSWF(path.c_str());
    gui->Reset();
    gui->SetScreenOrientation(1);
}

CGuiManagerFixture::~CGuiManagerFixture()
{
    // The manager goes before the engine, because it gives back a capture it still holds there.
    gui.reset();
    engine.reset();
    ResetGuiServices();
}

bool CGuiManagerFixture::Touch(uint32_t type, int x, int y, uint32_t touch)
{
    // Packs y into the upper and x into the lower 16 bits: 240, 160 becomes 0x00A000F0. The masks
    // keep a negative x from spilling into y.
    CEvn_Event e(type, touch, (static_cast<uint32_t>(y & 0xFFFF) << 16) | static_cast<uint32_t>(x & 0xFFFF));
    return gui->OnEvent(e);
}

swfrt::character* CGuiManagerFixture::Clip(const char* path)
{
    return gui->GetMovie()->Find(path, gui->GetMovie()->GetFlashRoot());
}

bool CGuiManagerFixture::OnLabel(const char* path, const char* label)
{
    swfrt::character* ch = Clip(path);
    int frame = -1;
    if (!ch || !ch->is(swfrt::AS_SPRITE))
        return false;
    auto* sprite = static_cast<swfrt::sprite_instance*>(ch);
    if (!sprite->get_sprite_definition()->get_labeled_frame(label, &frame))
        return false;
    return ch->get_current_frame() == frame || ch->get_current_frame() == frame + 1;
}

std::string CGuiManagerFixture::TextOf(const char* path)
{
    swfrt::character* ch = Clip(path);
    if (!ch || !ch->is(swfrt::AS_EDIT_TEXT))
        return "?";
    return static_cast<swfrt::edit_text_character*>(ch)->get_text().c_str();
}
