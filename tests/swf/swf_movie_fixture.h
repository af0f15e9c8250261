#pragma once
// A player playing a movie made by the SWF writer, through the test host's
// in-memory files, with the standard tables for the length of the fixture.
#include <string>

#include "swf/movie_def_impl.h"
#include "swf/player.h"
#include "swf/root.h"
#include "swf/runtime_hooks.h"
#include "swf/sprite_instance.h"
#include "swf/swfrt_standard_tables.h"
#include "swf/tag_loader_table.h"
#include "swf/vx_random.h"
#include "swf/vx_timer.h"
#include "swfhost/SwfTestHost.h"
#include "swfwriter/SwfMovieWriter.h"

namespace swfrt_test {

// A 480 x 320 movie of one empty frame at 30 frames per second.
inline SwfBytes empty_movie()
{
    return CSwfMovieWriter().ShowFrame().End().Build();
}

inline uint64_t fixed_systime()
{
    return 0;  // no stirring of the random generator
}

struct movie_fixture {
    // A player without a movie yet.
    movie_fixture()
    {
        swfrt::vx_timer::set_systime_source(fixed_systime);
        swfrt::standard_method_map_init();
        owner = new (swf::MEMHINT_DEFAULT) swfrt::player();
    }
    // A player playing the file.
    explicit movie_fixture(const SwfBytes& file, const std::string& name = "test.swf") : movie_fixture()
    {
        play(file, name);
    }
    void play(const SwfBytes& file, const std::string& name = "test.swf")
    {
        host.AddFile(name, file);
        movie_root = owner->load_file(name.c_str());
    }
    // The definition of a file, loaded through the player's library.
    swfrt::movie_def_impl* load(const SwfBytes& file, const std::string& name = "test.swf")
    {
        host.AddFile(name, file);
        swfrt::movie_definition* def = owner->create_movie(name.c_str());
        return def ? static_cast<swfrt::movie_def_impl*>(def) : nullptr;
    }
    ~movie_fixture()
    {
        movie_root = nullptr;
        owner = nullptr;
        swfrt::clear_standard_method_map();
        swfrt::clear_standard_property_map();
        swfrt::clears_tag_loaders();
        swfrt::clear_shared_libs();
        swfrt::vx_timer::set_systime_source(nullptr);
    }
    swfrt::sprite_instance* clip() const
    {
        return movie_root ? static_cast<swfrt::sprite_instance*>(movie_root->get_root_movie()) : nullptr;
    }

    CSwfTestHost host;
    swfrt::smart_ptr<swfrt::player> owner;
    swfrt::smart_ptr<swfrt::root> movie_root;
};

} // namespace swfrt_test
