#pragma once
// The compatibility prelude as a compiled chunk, made once per process from
// its text (which never changes): a state loads these bytes instead of
// parsing the text again. Only the bytes are kept, never a state.
#include <cstddef>

struct lua_State;

namespace PreludeChunk {

// Pushes the prelude's function (0) or a message (an error), as a load of
// its text would; the chunk is named by the text, as there.
int Load(lua_State* L);

} // namespace PreludeChunk
