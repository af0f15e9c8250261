// Random fscommands with random arguments to every menu of the game's menu
// movie: the first input byte picks the menu put on top, then each line is
// "command argument". Sanitizer-clean is the oracle.
#include <cstdint>
#include <string>
#include <vector>

#include "Menus/GUIManager.h"
#include "Menus/GuiMenus.h"
#include "Menus/GuiServices.h"
#include "guiswf/GuiManifest.h"
#include "guiswf/GuiSwfWriter.h"
#include "swf/character.h"
#include "swf/player.h"
#include "swf/root.h"
#include "support/FuzzInputFile.h"

namespace {

struct SGui {
    SGui()
    {
        GuiServices().IsGameRunning = [] { return false; };
        GuiServices().IsTutorialGame = [] { return false; };
        GuiServices().DataPath = [](const char* name) { return std::string(name); };
        GuiServices().LoadTexture = nullptr;
        // The movie goes where the fuzz input would: the target writes no other file.
        const std::vector<uint8_t> movie = GuiSwf::BuildOrThrow(GuiSwf::GameManifest()).bytes;
        const char* file = WriteFuzzInputFile(movie.data(), movie.size());
        path = file ? file : "";
        gui.LoadSWF(path.c_str());
    }
    std::string path;
    CGUIManager gui;
};

// The collection the root makes every two seconds of play, at the end of
// every input: what the input's commands left unreachable goes within it,
// instead of in whichever later input reaches the two seconds.
void Collect(VazeziRU& movie)
{
    swfrt::root* r = movie.GetRoot();
    swfrt::player* owner = r ? r->get_player() : nullptr;
    if (!owner)
        return;
    owner->set_as_garbage();
    if (swfrt::character* clip = r->get_root_movie())
        clip->alive();
    owner->clear_garbage();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SGui s;
    if (!s.gui.GetMovie() || size == 0)
        return 0;
    s.gui.PopAll();
    s.gui.PushMenu(kGuiMenuFactories[data[0] % kGuiMenuCount]());
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    size_t start = 0;
    for (int lines = 0; start <= text.size() && lines < 64; ++lines) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        const size_t blank = line.find(' ');
        const std::string command = line.substr(0, blank);
        const std::string argument = blank == std::string::npos ? std::string() : line.substr(blank + 1);
        s.gui.GetMovie()->FSCommand(command.c_str(), argument.c_str());
        s.gui.update(16);
        start = end + 1;
    }
    Collect(*s.gui.GetMovie());
    return 0;
}
