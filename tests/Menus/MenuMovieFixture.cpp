/*
 * Sets up the runtime's method table, the in-memory movie and the callbacks before loading the
 * menus, and takes them down in the destructor.
 */
#include "MenuMovieFixture.h"

#include "swf/runtime_hooks.h"
#include "swf/swfrt_standard_tables.h"

CMenuMovieFixture::CMenuMovieFixture(const std::string& manifest) : movie(GuiSwf::BuildOrThrow(manifest))
{
    swfrt::standard_method_map_init();
    host.AddFile("GUI.swf", movie.bytes);
    swfrt::register_fscommand_callback(VazeziRU::fscommand_callback_handler);
    swfrt::register_sprite_can_handle_mouse_event_callback(VazeziRU::CanHandleMouse);
    menus = std::make_unique<ZoreDA>();
    loaded = menus->Load("GUI.swf");
    menus->SetViewport(0, 0, 480, 320);
}

CMenuMovieFixture::~CMenuMovieFixture()
{
    // The menus go first, while the callback and the standard tables they were loaded with still
    // exist.
    menus.reset();
    swfrt::register_sprite_can_handle_mouse_event_callback(nullptr);
    swfrt::clear_standard_method_map();
    swfrt::clear_standard_property_map();
}
