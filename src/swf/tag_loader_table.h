#pragma once
// The table from SWF tag code to tag loader that the tag loops of movies
// and sprites dispatch through.
namespace swfrt {

class movie_definition_sub;
class stream;

// Reads one tag body from the stream into the definition being loaded.
using tag_loader = void (*)(stream* in, int tag_code, movie_definition_sub* def);

// Adds the pair without looking for an earlier entry.
void register_tag_loader(int tag_code, tag_loader loader);
// True when the code is registered; the loader goes to out when not null.
bool get_tag_loader(int tag_code, tag_loader* out);
// Makes room for 96 loaders, then answers whether any is registered.
bool is_tag_loaders_initialized();
// Empties and frees the table.
void clears_tag_loaders();
// One tag of a tag loop: ShowFrame advances the loading frame, any other
// code goes to its loader; a code without one is reported.
void dispatch_tag(stream* in, int tag_code, movie_definition_sub* def);
// The number of registered codes.
int get_tag_loader_count();

} // namespace swfrt
