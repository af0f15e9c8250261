#pragma once
// The menu movie writer: turns a manifest of clips, labels, buttons, text
// fields, methods and exports into an SWF 8 movie of 480 x 320 pixels. The
// game's "GUI.swf" is the default manifest (GuiManifest.h); tests write
// small manifests of their own.
//
// Manifest lines (one statement a line, '#' starts a comment, words are
// separated by blanks; "{a..b}" in a path expands to one line per number,
// and "{n}" later in the line repeats the number, "{n*K+B}" computes from
// it, either part optional):
//
//   root NAME [key=value]...      a root clip (a menu) placed on the main timeline
//   clip PATH [btn] [arrow] [key=value]...
//                                 a clip at a dotted path below a root clip;
//                                 missing parents become empty clips; arrow
//                                 gives it the tutorial's child "RedArrow"
//                                 (frame 0 empty, frame 1 a red mark)
//   text PATH define=NAME [font=Justus|Doris] [rect=x,y,w,h]
//                                 a text field named "STR_" + NAME at PATH's parent
//   field PATH [multiline] [font=Justus|Doris] [rect=x,y,w,h]
//                                 a text field named after PATH's last segment
//                                 (multiline: it wraps and breaks its lines)
//   method PATH NAME              a method of the clip that counts its calls in
//                                 the member NAME + "Calls"
//   global NAME VALUE             a number set on the main timeline
//   export NAME [color=RRGGBB]    a 4 x 4 bitmap exported under NAME
//   point NAME X Y RRGGBB         a named pixel the movie is known to show
//
// Keys: rect=x,y,w,h (pixels, relative to the parent), color=RRGGBB (a
// filled rectangle behind the children), labels=a,b,... (frame labels, each
// an animation of two frames ending in stop), frames=N (N stopped frames,
// the clip's rectangle in the colour FrameColour names for each), on=A or
// on=A-B (the clip or field lives only on those frames of its frames=N
// parent), cmd=NAME and arg=TEXT (the clip's onRelease sends the
// fscommand), drag=L,T,R,B (a press drags the clip within that box of its
// parent, in pixels, until the release), dragparent=L,T,R,B (a press drags
// the parent within that box of its own parent; the release sends cmd only
// when the parent moved under 3 pixels), dragstate=NAME (the drag also sets
// the member NAME of its root clip true, the release false), visible=0.
//
// Root clips take the labels "show", "focus_out", "focus_in", "hide" and
// buttons ("btn") the seven button labels unless labels= is given
// (labels=none gives one frame). Every root clip gets the methods "onPush"
// and "onPop", counting in "pushCount" and "popCount".
#include <cstdint>
#include <string>
#include <vector>

namespace GuiSwf {

struct Point {
    std::string name;
    int x = 0;
    int y = 0;
    uint32_t rgb = 0;
};

struct Movie {
    std::vector<uint8_t> bytes;
    std::vector<std::string> rootClips;  // in order of placement
    std::vector<std::string> paths;      // every clip path written
    std::vector<std::string> exports;
    std::vector<Point> points;
};

// The colour of frame (0-based) of a clip with frames=N.
uint32_t FrameColour(int frame);
// False with a message naming the line on a mistake in the manifest.
bool Build(const std::string& manifest, Movie& out, std::string* error = nullptr);
// Builds or throws std::runtime_error.
Movie BuildOrThrow(const std::string& manifest);
// Writes the movie of the manifest to a file.
bool WriteFile(const std::string& manifest, const std::string& path, std::string* error = nullptr);

} // namespace GuiSwf
