#pragma once
// A menu movie made from a manifest, held in memory by the SWF test host and
// loaded into a ZoreDA with the hooks the GUI manager installs.
#include <memory>
#include <string>

#include "Menus/ZoreDA.h"
#include "guiswf/GuiSwfWriter.h"
#include "swfhost/SwfTestHost.h"

class CMenuMovieFixture {
public:
    explicit CMenuMovieFixture(const std::string& manifest);
    ~CMenuMovieFixture();

    GuiSwf::Movie movie;
    CSwfTestHost host;
    std::unique_ptr<ZoreDA> menus;
    bool loaded = false;
};
