// Seeds: movies of the SWF writer (timelines that place, move, replace and
// remove, sprites, bitmaps of every format, native images, exports and
// imports, sound and silent tags, scripts and clip actions), plain and compressed, each also cut
// every 97 bytes; a bad header; a tag longer than its file; bodies for the
// plain and compressed wrappers.
#include <string>
#include <vector>

#include "support/SeedWriter.h"
#include "swfwriter/Avm1Assembler.h"
#include "swfwriter/SwfTags.h"

namespace {

using SwfTags::Place;

// Four frames that change the display list in each way the tags allow: place, move, replace and
// remove. Definitions come before the tags that place them, and sprite 1 before sprite 2, which
// contains it.
CSwfMovieWriter timeline_movie()
{
    CSwfMovieWriter w;
    w.Add(SwfTags::SetBackgroundColor(40, 80, 120));
    w.Add(SwfTags::DefineSprite(1, 2, {SwfTags::ShowFrame(), SwfTags::ShowFrame(), SwfTags::End()}));
    // Three frames: the inner clip is placed, then moved under the label "mid", then removed, so
    // each pass through the loop has to create it again.
    w.Add(SwfTags::DefineSprite(2, 3,
                                {SwfTags::PlaceObject2(Place(1).Id(1).Name("inner")), SwfTags::ShowFrame(),
                                 SwfTags::PlaceObject2(Place(1).Move().Matrix(SwfMatrix::Translation(40, 0))),
                                 SwfTags::FrameLabel("mid"), SwfTags::ShowFrame(), SwfTags::RemoveObject2(1),
                                 SwfTags::ShowFrame(), SwfTags::End()}));
    w.Add(SwfTags::PlaceObject2(Place(1).Id(2).Name("menu").Matrix(SwfMatrix::Scale(2.0f, 0.5f, 100, 200))));
    // A clip depth of 4 makes this a mask for depths 3 and 4. The hit zone at depth 3 is therefore
    // clipped, while the clip placed later at depth 5 is not.
    w.Add(SwfTags::PlaceObject2(Place(2).Id(1).Name("mask").ClipDepth(4)));
    w.Add(SwfTags::PlaceObject2(Place(3).Id(1).Name("hitzone")));
    w.Add(SwfTags::FrameLabel("start")).ShowFrame();
    SwfCxform cx;
    cx.hasMult = true;
    // Multipliers are 8.8 fixed point in the format, so 128 is one half.
    cx.mult[3] = 128;
    w.Add(SwfTags::PlaceObject2(Place(1).Move().Cxform(cx).Ratio(65535)));
    w.Add(SwfTags::PlaceObject3(Place(5).Id(2).Blend(3)));
    w.ShowFrame();
    // An id together with the move flag means replace: character 1 takes the place of sprite 2 at
    // depth 1.
    w.Add(SwfTags::PlaceObject2(Place(1).Id(1).Move()));
    w.Add(SwfTags::RemoveObject2(3));
    // The oldest place tag carries no flags, only id, depth and matrix. Its counterpart in the
    // next frame names both id and depth, so the pair (1, 7) must be the same in the two calls.
    w.Add(SwfTags::PlaceObject(1, 7, SwfMatrix::Translation(-20, 20)));
    w.ShowFrame();
    w.Add(SwfTags::RemoveObject(1, 7));
    // Stops on the fourth and last frame, so the rest of the target's 60 advances do not loop back
    // to the first.
    w.Add(SwfTags::DoAction(Avm1("stop")));
    w.ShowFrame();
    return w.End();
}

// Image tags that are well formed first, then ones with too little data. The pixel counts given
// must equal width times height, such as 6 for 3 by 2.
CSwfMovieWriter bitmap_movie()
{
    using SwfTags::Rgba8;
    CSwfMovieWriter w;
    w.Add(SwfTags::Lossless32(36, 1, 3, 2, std::vector<Rgba8>(6, {64, 0, 128, 128})));
    w.Add(SwfTags::Lossless32(20, 2, 2, 2, std::vector<Rgba8>(4, {1, 2, 3, 4})));
    // A width of 3 makes a row 6 bytes, which the format pads to 8, so a reader that ignores the
    // padding goes wrong on the second row.
    w.Add(SwfTags::Lossless16(20, 3, 3, 2, {0xF800, 0x07E0, 0x001F, 0, 1, 2}));
    // The palette has two entries, 0 and 1, so the indices 2 and 9 point past its end.
    w.Add(SwfTags::LosslessColorMapped(36, 4, 3, 3, {{1, 2, 3, 4}, {5, 6, 7, 8}}, {0, 1, 2, 1, 0, 1, 0, 1, 9}));
    w.Add(SwfTags::NativeImage(5, 2, 2, SwfTags::NativeTextureFile(2, 2, std::vector<Rgba8>(4, {9, 9, 9, 9})), true));
    // Five bytes are too few to hold even the "BTEXpvr" tag.
    w.Add(SwfTags::NativeImage(6, 1, 1, {1, 2, 3, 4, 5}, false));
    // These JPEG streams hold only a start marker, or a start and an end marker, with no image
    // between. The alpha data of the last one is just the two header bytes of a zlib stream.
    w.Add(SwfTags::JpegTables({0xFF, 0xD8}));
    w.Add(SwfTags::DefineBits(7, {0xFF, 0xD8, 0xFF, 0xD9}));
    w.Add(SwfTags::DefineBitsJpeg2(8, {0xFF, 0xD8}));
    w.Add(SwfTags::DefineBitsJpeg3(9, {0xFF, 0xD8}, {0x78, 0x9C}));
    // Id 77 is defined nowhere in this movie, so one of the exports names a character that does
    // not exist.
    w.Add(SwfTags::ExportAssets({{1, "one"}, {5, "native"}, {77, "missing"}}));
    w.Add(SwfTags::DefineSprite(10, 1, {SwfTags::ShowFrame(), SwfTags::End()}));
    w.Add(SwfTags::ExportAssets({{10, "clip"}}));
    w.Add(SwfTags::PlaceObject2(Place(1).Id(10).Name("clip")));
    return w.ShowFrame().End();
}

CSwfMovieWriter misc_movie()
{
    CSwfMovieWriter w;
    w.Version(6).Rate(12.0f).Size(240, 160);
    w.Add(SwfTags::FileAttributes(0x08));
    w.Add(SwfTags::Metadata("<rdf/>"));
    w.Add(SwfTags::EnableDebugger("digest", true));
    w.Add(SwfTags::Protect());
    // The target serves the same bytes as movie.swf and lib.swf, so this movie imports from a copy
    // of itself, which exports neither name. The placement of id 20 further down depends on this
    // import.
    w.Add(SwfTags::ImportAssets("lib.swf", {{20, "clip"}, {21, "one"}}));
    w.Add(SwfTags::DefineSound(30, 3, 2, true, false, 4, {1, 2, 3, 4, 5, 6, 7, 8}));
    w.Add(SwfTags::StartSound(30));
    w.Add(SwfTags::SoundStreamHead(2, 3, true, true, 576));
    w.Add(SwfTags::SoundStreamBlock({0, 0, 0, 0, 1, 2}));
    w.Add(SwfTags::DefineVideoStream(31, 2, 16, 16));
    w.Add(SwfTags::VideoFrame(31, 0, {1, 2, 3}));
    w.Add(SwfTags::SetTabIndex(1, 2));
    w.Add(SwfTags::SymbolClass({{0, "Main"}}));
    w.Add(SwfTags::DefineSceneAndFrameLabelData({{0, "Scene 1"}}, {{0, "top"}}));
    w.Add(SwfTags::DefineFontName(40, "Sans", "(c)"));
    w.Add(SwfTags::CsmTextSettings(41, 0, 0, 0));
    w.Add(SwfTags::DefineShapeRect(2, 42, 0, 200, 0, 200, {255, 0, 0, 255}));
    w.Add(SwfTags::DefineFont2(43, "Sans", "ab"));
    w.Add(SwfTags::PlaceObject2(Place(1).Id(20).Name("imported")));
    w.ShowFrame();
    // Code 3 is not in the published tag list. The reader has to step over the three bytes by the
    // tag's length to find the ShowFrame after it.
    w.Add(SwfTag(3, {1, 2, 3}));
    w.ShowFrame();
    return w.End();
}

// Frame scripts, an init script, clip actions and a goto loop.
CSwfMovieWriter script_movie(int version)
{
    CSwfMovieWriter w;
    w.Version(version);
    w.Add(SwfTags::DefineSprite(3, 2, {SwfTags::DoAction(Avm1("push_data \"in clip\"\ntrace")), SwfTags::ShowFrame(),
                                       SwfTags::ShowFrame(), SwfTags::End()}));
    w.Add(SwfTags::DoInitAction(3, Avm1("push_data \"init\"\ntrace")));
    SwfTags::ClipEvent load;
    load.flags = 1u << 0;
    load.actions = Avm1("push_data \"load\"\ntrace");
    SwfTags::ClipEvent press;
    // Bits 10, 11 and 17 are press, release and key press in the format, and the key code belongs
    // to the last. Event flags are 16 bits wide up to version 5 and 32 from version 6, so bit 17
    // has room only in the version 6 movie.
    press.flags = (1u << 10) | (1u << 11) | (1u << 17);
    press.keyCode = 13;
    press.actions = Avm1("push_data \"press\"\ntrace");
    Place place(1);
    place.Id(3).Name("c");
    // The layout of the clip actions depends on the version, so it must be the one given to the
    // movie header above.
    place.clipActions = SwfTags::ClipActions(version, {load, press});
    w.Add(SwfTags::PlaceObject2(place));
    // Sets a variable through the constant table, then calls f with one argument: the pushes are
    // the argument 1, the argument count 1 and the name, so the trace gives 2. The last line sends
    // an FSCommand through get_url2.
    w.Add(SwfTags::DoAction(Avm1("decl_dict \"v\" \"c\"\npush_data c:0 1\nset_var\n"
                                 "func \"f\" \"n\" {\npush_data \"n\"\nget_var\ninc\nreturn\n}\n"
                                 "push_data 1 1 \"f\"\ncall_func\ntrace\n"
                                 "push_data \"FSCommand:quit\" \"yes\"\nget_url2 0")));
    w.ShowFrame();
    // Frame numbers in the bytecode count from 0, so this goes to the third frame, whose script
    // goes back to the second.
    w.Add(SwfTags::DoAction(Avm1("goto_frame 2\nplay")));
    w.ShowFrame();
    w.Add(SwfTags::DoAction(Avm1("goto_frame 1\nplay\npush_data \"c\"\nget_var\nwith {\nstop\n}")));
    w.ShowFrame();
    // Built without the closing end action, so the interpreter has to stop at the end of the
    // action block.
    w.Add(SwfTags::DoAction(Avm1Raw("push_data \"no end\"\ntrace")));
    w.ShowFrame();
    return w.End();
}

// Adds one movie in all the forms the target accepts. The movie is taken by value because
// switching compression changes the writer.
void add_movie(SeedWriter& seeds, const std::string& name, CSwfMovieWriter movie)
{
    for (bool packed : {false, true}) {
        const SwfBytes file = movie.Compressed(packed).Build();
        const std::string base = name + (packed ? "-cws" : "-fws");
        SwfBytes whole = {0};
        whole.insert(whole.end(), file.begin(), file.end());
        seeds.Add(base, whole);
        // A file of 300 bytes gives cuts at 97, 194 and 291. The header is copied unchanged, so it
        // still states the full length.
        for (size_t cut = 97; cut < file.size(); cut += 97) {
            SwfBytes part = {0};
            part.insert(part.end(), file.begin(), file.begin() + static_cast<long>(cut));
            seeds.Add(base + "-cut" + std::to_string(cut), part);
        }
    }
    // The body alone, for the wrappers of modes 1 and 2.
    const SwfBytes body = movie.Compressed(false).Body();
    // The body stays uncompressed for both modes, since the target deflates it itself in mode 2.
    // The target's header always says version 8, so the version 5 and 6 script bodies are read
    // under another version than they were written for.
    for (uint8_t mode : {1, 2}) {
        SwfBytes seed = {mode};
        seed.insert(seed.end(), body.begin(), body.end());
        seeds.Add(name + "-body" + std::to_string(mode), seed);
    }
}

} // namespace

int main(int argc, char** argv)
{
    SeedWriter seeds(argc, argv);
    add_movie(seeds, "timeline", timeline_movie());
    add_movie(seeds, "bitmaps", bitmap_movie());
    add_movie(seeds, "misc", misc_movie());
    add_movie(seeds, "scripts-v5", script_movie(5));
    add_movie(seeds, "scripts-v6", script_movie(6));
    add_movie(seeds, "empty", CSwfMovieWriter().FrameCount(0).End());

    // Mode 0 is needed here, because the other modes put a valid signature in front.
    SwfBytes bad = {0};
    const SwfBytes bad_file = CSwfMovieWriter().Signature("GIF").ShowFrame().End().Build();
    bad.insert(bad.end(), bad_file.begin(), bad_file.end());
    seeds.Add("bad-header", bad);

    CSwfMovieWriter overlong;
    // A sprite tag claiming 0x7FFFFFFF bytes but holding four. That is the largest signed 32-bit
    // value, so adding it to any position above 0 overflows an int.
    overlong.Add(SwfTags::FrameLabel("a")).ShowFrame().Add(SwfRawTag(39, 0x7FFFFFFF, {1, 0, 2, 0}));
    for (bool packed : {false, true}) {
        SwfBytes seed = {0};
        const SwfBytes file = overlong.Compressed(packed).Build();
        seed.insert(seed.end(), file.begin(), file.end());
        seeds.Add(packed ? "overlong-tag-cws" : "overlong-tag-fws", seed);
    }
    CSwfMovieWriter lying;
    // The length field reads as -1 when taken as a signed 32-bit number.
    lying.LengthField(0xFFFFFFFF).ShowFrame().End();
    SwfBytes seed = {0};
    const SwfBytes file = lying.Build();
    seed.insert(seed.end(), file.begin(), file.end());
    seeds.Add("length-beyond-file", seed);
    return seeds.Finish();
}
