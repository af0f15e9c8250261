/*
 * Turns a released clip into a dotted path and that path into a control id, which goes out as an
 * event for the tutorial. The path is written into the caller's event, so it is still there after
 * the report.
 */
#include "Menus/GuiTutorialPath.h"

#include <string>
#include <vector>

#include "Menus/ControlTable.h"
#include "Menus/GuiServices.h"
#include "baselib/EventTypes.h"
#include "baselib/Evn_Event.h"
#include "baselib/IEventEngine.h"
#include "swf/character.h"

void FillDottedPath(VazeziRU::Event& event)
{
    // A path already present wins over the clip's own.
    if (event.path[0] || !event.character)
        return;
    std::vector<std::string> names;
    for (swfrt::character* ch = event.character; ch; ch = ch->get_parent())
        if (*ch->get_name().c_str())
            names.emplace_back(ch->get_name().c_str());
    std::string path;
    // Names were gathered from the clip upwards, so they are joined backwards: "ok", "dialog"
    // becomes "dialog.ok".
    for (auto it = names.rbegin(); it != names.rend(); ++it)
        path += (path.empty() ? "" : ".") + *it;
    const size_t n = path.size() < sizeof event.path - 1 ? path.size() : sizeof event.path - 1;
    path.copy(event.path, n);
    event.path[n] = 0;
}

void ReportTutorialRelease(VazeziRU::Event& event)
{
    // The service itself may be unset, which counts as no tutorial.
    if (!GuiServices().IsTutorialGame || !GuiServices().IsTutorialGame())
        return;
    FillDottedPath(event);
    if (g_pEvnEngine)
        g_pEvnEngine->SendAMessage(CEvn_Event(EventType::kTutorialButtonReleased, 0,
                                              static_cast<uint32_t>(ScriptGetButtonId(event.path))));
}
