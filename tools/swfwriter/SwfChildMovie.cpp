/*
 * Assembles a fixed two-frame test movie. Writer returns it before End is called, so that
 * BuildShort can still set the length field.
 */
#include "swfwriter/SwfChildMovie.h"

#include "swfwriter/Avm1Assembler.h"
#include "swfwriter/SwfTags.h"

namespace SwfChildMovie {

namespace {

CSwfMovieWriter Writer()
{
    CSwfMovieWriter w;
    w.Size(40, 30);
    // Coordinates are in twips, 20 to a pixel. The shape must be defined before the tag that
    // places it.
    w.Add(SwfTags::DefineShapeRect(22, 1, 0, 40 * 20, 0, 30 * 20, {0, 0, 255, 255}));
    w.Add(SwfTags::PlaceObject2(SwfTags::Place(1).Id(1)));
    w.Add(SwfTags::DoAction(Avm1("push_data \"child frame 0\"\ntrace")));
    w.ShowFrame();
    w.Add(SwfTags::DoAction(Avm1("push_data \"child frame 1\"\ntrace\nstop")));
    w.ShowFrame();
    return w;
}

} // namespace

SwfBytes Build()
{
    return Writer().End().Build();
}

SwfBytes BuildShort()
{
    // The real size is known only after a full build, so the movie is built twice, the second time
    // declaring 64 bytes more than the first one holds.
    const SwfBytes whole = Writer().End().Build();
    return Writer().LengthField(static_cast<uint32_t>(whole.size() + 64)).End().Build();
}

} // namespace SwfChildMovie
