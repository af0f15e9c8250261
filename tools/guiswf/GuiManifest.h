#pragma once
// The manifest of the game's menu movie "GUI.swf": the 33 menu root clips,
// the controls the code addresses by path, the texts, methods, globals and
// texture exports (GuiSwfWriter.h reads it).
namespace GuiSwf {

const char* GameManifest();

} // namespace GuiSwf
