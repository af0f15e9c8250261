/*
 * Turns a line-based text manifest into a SWF movie and, on request, writes it to a file. Parser
 * expands number ranges, reads a statement from each resulting line into trees of Node under the
 * root clips, and records names, paths and points in the Movie as it goes. Emitter then walks
 * those trees from the leaves up and queues SWF tags, assembling the clip scripts from text. Build
 * ties the two together and fixes the tag order, so that a character is defined before a tag
 * refers to it.
 */
#include "GuiSwfWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "baselib/ReplaceFile.h"
#include "swfwriter/Avm1Assembler.h"
#include "swfwriter/SwfMovieWriter.h"
#include "swfwriter/SwfTags.h"

namespace GuiSwf {

namespace {

// Labels of a root clip that has neither labels= nor frames=. EmitClip spends two frames on a
// label, so these four make 8 frames.
const std::vector<std::string> kRootLabels = {"show", "focus_out", "focus_in", "hide"};
// Labels of a button without labels= or frames=, 14 frames in all. Tint looks for "pressed" and
// "disabled" by spelling, so a renamed label loses its tint.
const std::vector<std::string> kButtonLabels = {"focus_out", "focus_in", "pressed", "released",
                                                "clicked", "activated", "disabled"};
// The font numbers are SWF character ids too; Emitter counts its own ids from 10 to stay clear of
// them.
constexpr int kFontJustus = 1;
constexpr int kFontDoris = 2;
// The characters both fonts are defined with; a text that needs another one must have it added
// here.
const char kGlyphs[] = " 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz.,:!?-";

} // namespace

// Gives a frame number a colour of its own, so that a picture of the clip tells which frame it is
// on. Red holds the low 8 bits, green the next two bits in steps of 0x40, blue is fixed. Frame 300
// is 0x12C: red 0x2C, green 0x10 + 0x40 = 0x50, so 0x2C5080. Numbers repeat from 1024 on, above
// the limit of 1000 that frames= accepts.
uint32_t FrameColour(int frame)
{
    return uint32_t(frame & 0xFF) << 16 | uint32_t(0x10 + ((frame >> 8) & 0x3) * 0x40) << 8 | 0x80u;
}

namespace {

// One clip or text field of the manifest, filled by Parser and read by Emitter. Positions and
// sizes are whole pixels here; the emitter multiplies them by 20 to get SWF twips.
struct Node {
    std::string name;
    bool text = false;
    bool root = false;
    bool button = false;
    // Set by labels= even when its value is "none". The list is then empty, which switches off the
    // default labels of a root or button.
    bool explicitLabels = false;
    std::vector<std::string> labels;
    bool hasRect = false;
    // Left, top, width and height. The first two are used where the parent places the clip, the
    // last two in its definition.
    int rect[4] = {0, 0, 0, 0};
    bool hasColor = false;
    uint32_t color = 0;
    bool visible = true;
    // The clip becomes the fixed two-frame marker of EmitArrowMark; children given to it are not
    // emitted.
    bool arrowMark = false;
    bool multiline = false;  // a text field that wraps its lines
    // frames=N: N stopped frames, each tinted by its number; with labels,
    // the labels name the first frames in order ("-" leaves one unnamed).
    int frames = 0;
    // on=A or on=A-B: the clip lives only on those frames of its parent,
    // which has frames=N (placed at A, removed after B).
    int onFirst = -1;
    int onLast = -1;
    // drag=L,T,R,B (pixels in the parent): a press starts dragging the clip
    // within the box, a release ends it; dragstate=NAME mirrors the drag in
    // the member NAME of the clip's root clip.
    bool drag = false;
    // Left, top, right, bottom. drag= and dragparent= both store their box here, so a clip can
    // have just one of them.
    int dragBox[4] = {0, 0, 0, 0};
    std::string dragState;
    // dragparent=L,T,R,B: a press drags the parent within the box instead
    // (pixels in the parent's parent); the release sends the clip's command
    // only when the parent moved less than 3 pixels, so a row of a dragged
    // list is both a handle and a button.
    bool dragParent = false;
    // First segment of the clip's path, set by NodeAt. The drag scripts need it to reach
    // _root.<rootName>.<dragState>; it stays empty on the root clips themselves.
    std::string rootName;
    // Sent to the host as "FSCommand:<command>" with the argument when the clip is released.
    std::string command;
    std::string argument;
    // endcmd=NAME: the command the clip fires when it comes to rest at the
    // end of its last label's sequence (a clip that plays once and goes).
    std::string endCommand;
    int font = kFontJustus;
    std::vector<std::string> methods;
    // Held by pointer so that a Node* from Child or NodeAt stays valid while the vector grows. The
    // order counts: it sets the depth of a child and its cell in the automatic grid.
    std::vector<std::unique_ptr<Node>> children;
};

// Reads the manifest and stops at the first error. Trees, globals and export colours stay here for
// Build, while names, paths and points go straight into *movie, which must be set before Parse.
struct Parser {
    std::vector<std::unique_ptr<Node>> roots;
    std::vector<std::pair<std::string, double>> globals;
    std::vector<std::pair<std::string, uint32_t>> exports;
    Movie* movie = nullptr;
    std::string error;
    // Number of the manifest line being read, from 1; 0 means that an error belongs to no single
    // line and gets no prefix.
    int line = 0;

    // Returns false so that a caller can write "return Fail(...)". A later call replaces the text
    // of an earlier one: for a method on a bad path, "unknown clip" takes the place of NodeAt's
    // message.
    bool Fail(const std::string& why)
    {
        error = line ? "line " + std::to_string(line) + ": " + why : why;
        return false;
    }

    Node* FindRoot(const std::string& name)
    {
        for (auto& r : roots)
            if (r->name == name)
                return r.get();
        return nullptr;
    }

    // Finds a child clip or makes it, so paths may name clips before their own statement comes.
    // Text fields are passed over, which lets a clip and a field of one parent have the same name.
    static Node* Child(Node* parent, const std::string& name)
    {
        for (auto& c : parent->children)
            if (c->name == name && !c->text)
                return c.get();
        auto made = std::make_unique<Node>();
        made->name = name;
        parent->children.push_back(std::move(made));
        return parent->children.back().get();
    }

    // Keeps empty pieces in the middle but drops one at the end: "1,,3" gives three pieces, "1,2,"
    // gives two and "" gives none.
    static std::vector<std::string> Split(const std::string& s, char sep)
    {
        std::vector<std::string> parts;
        std::string part;
        std::istringstream in(s);
        while (std::getline(in, part, sep))
            parts.push_back(part);
        return parts;
    }

    // Takes exactly six hex digits, so FF8000 gives 0xFF8000. The check comes before std::stoul,
    // which would throw on text that is not a number.
    bool ParseColor(const std::string& v, uint32_t& out)
    {
        if (v.size() != 6 || v.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            return Fail("bad colour " + v);
        out = static_cast<uint32_t>(std::stoul(v, nullptr, 16));
        return true;
    }

    // Applies the words from index "from" on, in order, so a key given twice keeps its last value.
    // Statement splits at white space, hence a value cannot hold a space. On an error the node is
    // left half set, which does no harm because the whole parse ends there.
    bool ApplyKeys(Node* n, const std::vector<std::string>& words, size_t from)
    {
        for (size_t i = from; i < words.size(); ++i) {
            const std::string& w = words[i];
            if (w == "btn") {
                n->button = true;
                continue;
            }
            if (w == "multiline") {
                n->multiline = true;
                continue;
            }
            if (w == "arrow") {
                // Child picks up a RedArrow that has its own clip statement, before or after this
                // one, so that statement can give the marker a rect.
                Node* mark = Child(n, "RedArrow");
                mark->arrowMark = true;
                continue;
            }
            const size_t eq = w.find('=');
            if (eq == std::string::npos)
                return Fail("unknown word " + w);
            const std::string key = w.substr(0, eq);
            const std::string value = w.substr(eq + 1);
            if (key == "rect") {
                std::vector<std::string> p = Split(value, ',');
                if (p.size() != 4)
                    return Fail("rect needs four numbers");
                // std::atoi turns a piece that is not a number into 0 without an error; just the
                // count of pieces is checked.
                for (int k = 0; k < 4; ++k)
                    n->rect[k] = std::atoi(p[k].c_str());
                n->hasRect = true;
            } else if (key == "color") {
                if (!ParseColor(value, n->color))
                    return false;
                n->hasColor = true;
            } else if (key == "labels") {
                n->explicitLabels = true;
                // A second labels= replaces the list rather than adding to it.
                n->labels.clear();
                if (value != "none")
                    n->labels = Split(value, ',');
            } else if (key == "frames") {
                n->frames = std::atoi(value.c_str());
                if (n->frames < 1 || n->frames > 1000)
                    return Fail("frames needs 1 to 1000");
            } else if (key == "on") {
                // The search starts at index 1 so that a leading minus is read as a sign and
                // refused below as a negative frame. "2-5" gives 2 and 5; "4" has no dash and
                // gives 4 for both ends. Whether the parent has these frames is left to Check.
                const size_t dash = value.find('-', 1);
                n->onFirst = std::atoi(value.substr(0, dash).c_str());
                n->onLast = dash == std::string::npos ? n->onFirst : std::atoi(value.substr(dash + 1).c_str());
                if (n->onFirst < 0 || n->onLast < n->onFirst)
                    return Fail("on needs a frame or a range of frames");
            } else if (key == "drag") {
                std::vector<std::string> p = Split(value, ',');
                if (p.size() != 4)
                    return Fail("drag needs four numbers");
                for (int k = 0; k < 4; ++k)
                    n->dragBox[k] = std::atoi(p[k].c_str());
                n->drag = true;
            } else if (key == "dragparent") {
                std::vector<std::string> p = Split(value, ',');
                if (p.size() != 4)
                    return Fail("dragparent needs four numbers");
                for (int k = 0; k < 4; ++k)
                    n->dragBox[k] = std::atoi(p[k].c_str());
                n->dragParent = true;
            } else if (key == "dragstate") {
                n->dragState = value;
            } else if (key == "cmd") {
                n->command = value;
            } else if (key == "endcmd") {
                n->endCommand = value;
            } else if (key == "arg") {
                n->argument = value;
            } else if (key == "visible") {
                n->visible = value != "0";
            } else if (key == "font") {
                if (value == "Justus")
                    n->font = kFontJustus;
                else if (value == "Doris")
                    n->font = kFontDoris;
                else
                    return Fail("unknown font " + value);
            } else if (key == "define") {
                // Meant for the text statement, which takes its instance name from here. A field
                // statement overwrites the name afterwards.
                n->name = "STR_" + value;
            } else {
                return Fail("unknown key " + key);
            }
        }
        return true;
    }

    // The node at a dotted path, made with its missing parents.
    Node* NodeAt(const std::string& path, bool text)
    {
        std::vector<std::string> seg = Split(path, '.');
        if (seg.size() < 2) {
            Fail("a clip path needs a root clip and a name: " + path);
            return nullptr;
        }
        Node* n = FindRoot(seg[0]);
        if (!n) {
            Fail("unknown root clip " + seg[0]);
            return nullptr;
        }
        // With text set, the last segment names a field and no clip is made for it, so the result
        // is the clip that holds the field.
        const size_t last = text ? seg.size() - 1 : seg.size();
        for (size_t i = 1; i < last; ++i) {
            n = Child(n, seg[i]);
            n->rootName = seg[0];
        }
        return n;
    }

    // Runs one expanded line; the first word selects the statement. An empty line, such as one
    // that held just a comment, succeeds and does nothing.
    bool Statement(const std::string& text)
    {
        std::istringstream in(text);
        std::vector<std::string> words;
        for (std::string w; in >> w;)
            words.push_back(w);
        if (words.empty())
            return true;
        const std::string& verb = words[0];
        if (verb == "root") {
            if (words.size() < 2)
                return Fail("root needs a name");
            // FindRoot returns the first match, so a second root of the same name could not be
            // reached by a path.
            if (FindRoot(words[1]))
                return Fail("root clip twice: " + words[1]);
            auto r = std::make_unique<Node>();
            r->name = words[1];
            r->root = true;
            roots.push_back(std::move(r));
            movie->rootClips.push_back(words[1]);
            movie->paths.push_back(words[1]);
            return ApplyKeys(roots.back().get(), words, 2);
        }
        if (verb == "clip") {
            if (words.size() < 2)
                return Fail("clip needs a path");
            Node* n = NodeAt(words[1], false);
            if (!n)
                return false;
            movie->paths.push_back(words[1]);
            // A clip is a button by its name when "btn" stands in the last segment. "Menu.btnOk"
            // has it at 5, after the dot at 4, and counts; "Menu.btnRow.icon" has its dot at 11,
            // after the last "btn", and does not.
            if (words[1].find("btn") != std::string::npos && words[1].rfind("btn") > words[1].rfind('.'))
                n->button = true;
            return ApplyKeys(n, words, 2);
        }
        if (verb == "text") {
            if (words.size() < 3)
                return Fail("text needs a path and a define");
            // The path names the clip that holds the text, so a dummy last segment is added for
            // NodeAt to drop. This also lets a root clip alone be the path, as "Menu.x" has the
            // two segments NodeAt asks for.
            Node* parent = NodeAt(words[1] + ".x", true);
            if (!parent)
                return false;
            auto t = std::make_unique<Node>();
            t->text = true;
            // Size for a text without rect=: 160 by 16 pixels at the parent's origin.
            t->rect[2] = 160;
            t->rect[3] = 16;
            if (!ApplyKeys(t.get(), words, 2))
                return false;
            if (t->name.empty())
                return Fail("text needs define=");
            movie->paths.push_back(words[1] + "." + t->name);
            parent->children.push_back(std::move(t));
            return true;
        }
        if (verb == "field") {
            if (words.size() < 2)
                return Fail("field needs a path");
            Node* parent = NodeAt(words[1], true);
            if (!parent)
                return false;
            auto t = std::make_unique<Node>();
            t->text = true;
            t->rect[2] = 160;
            t->rect[3] = 16;
            if (!ApplyKeys(t.get(), words, 2))
                return false;
            // Set after the keys so that the last path segment wins over define=; the recorded
            // path and the instance name must agree.
            t->name = words[1].substr(words[1].rfind('.') + 1);
            movie->paths.push_back(words[1]);
            parent->children.push_back(std::move(t));
            return true;
        }
        if (verb == "method") {
            if (words.size() != 3)
                return Fail("method needs a clip and a name");
            // NodeAt refuses a path of one segment, so a root clip is looked up directly. For a
            // longer path NodeAt makes clips that do not exist yet, but they are not added to
            // movie->paths.
            Node* n = words[1].find('.') == std::string::npos ? FindRoot(words[1]) : NodeAt(words[1], false);
            if (!n)
                return Fail("unknown clip " + words[1]);
            n->methods.push_back(words[2]);
            return true;
        }
        if (verb == "global") {
            if (words.size() != 3)
                return Fail("global needs a name and a number");
            globals.emplace_back(words[1], std::atof(words[2].c_str()));
            return true;
        }
        if (verb == "export") {
            if (words.size() < 2)
                return Fail("export needs a name");
            // Grey for an export without color=.
            uint32_t color = 0x808080;
            if (words.size() > 2) {
                if (words[2].rfind("color=", 0) != 0 || !ParseColor(words[2].substr(6), color))
                    return Fail("bad export colour");
            }
            exports.emplace_back(words[1], color);
            movie->exports.push_back(words[1]);
            return true;
        }
        if (verb == "point") {
            if (words.size() != 5)
                return Fail("point needs a name, x, y and a colour");
            Point p;
            p.name = words[1];
            p.x = std::atoi(words[2].c_str());
            p.y = std::atoi(words[3].c_str());
            if (!ParseColor(words[4], p.rgb))
                return false;
            // Points are handed to the caller through the Movie; no SWF tag is made from them.
            movie->points.push_back(p);
            return true;
        }
        return Fail("unknown statement " + verb);
    }

    // "a{0..3}b" becomes a0b to a3b.
    bool Expand(const std::string& text, std::vector<std::string>& out)
    {
        // Works on the leftmost range and calls itself for the others, so two ranges give every
        // combination: "a{0..1}b{0..1}" becomes a0b0, a0b1, a1b0, a1b1. A line without a brace is
        // passed on as it is.
        const size_t open = text.find('{');
        if (open == std::string::npos) {
            out.push_back(text);
            return true;
        }
        const size_t dots = text.find("..", open);
        const size_t close = text.find('}', open);
        if (dots == std::string::npos || close == std::string::npos || dots > close)
            return Fail("bad range");
        const int from = std::atoi(text.substr(open + 1, dots - open - 1).c_str());
        const int to = std::atoi(text.substr(dots + 2, close - dots - 2).c_str());
        // Both ends are included, so a range gives at most 1001 lines.
        if (to < from || to - from > 1000)
            return Fail("bad range");
        for (int i = from; i <= to; ++i) {
            // "{n}" after the range repeats its number, "{n*K+B}" (either
            // part optional) computes from it.
            std::string rest = text.substr(close + 1);
            // The leftmost range claims each "{n" in the rest of the line, also those behind a
            // second range. For i = 2, "{n*28+4}" leaves e as "*28+4": the value becomes 56, then
            // 60. Anything left over after the two optional parts is an error.
            for (size_t at; (at = rest.find("{n")) != std::string::npos;) {
                const size_t end = rest.find('}', at);
                if (end == std::string::npos)
                    return Fail("bad {n} expression");
                const std::string e = rest.substr(at + 2, end - at - 2);
                long value = i;
                size_t k = 0;
                if (k < e.size() && e[k] == '*') {
                    char* stop = nullptr;
                    value *= std::strtol(e.c_str() + k + 1, &stop, 10);
                    k = static_cast<size_t>(stop - e.c_str());
                }
                if (k < e.size() && (e[k] == '+' || e[k] == '-')) {
                    char* stop = nullptr;
                    value += std::strtol(e.c_str() + k, &stop, 10);
                    k = static_cast<size_t>(stop - e.c_str());
                }
                if (k != e.size())
                    return Fail("bad {n} expression");
                rest.replace(at, end - at + 1, std::to_string(value));
            }
            // The number is now plain text in front of the next range, so the recursion meets one
            // brace group fewer and comes to an end.
            if (!Expand(text.substr(0, open) + std::to_string(i) + rest, out))
                return false;
        }
        return true;
    }

    // Keys that depend on the parent or exclude each other.
    bool Check(const Node& n)
    {
        // Looks at children against their parent, after the whole manifest is read: a child's line
        // may come before the one that gives its parent frames=. Frames count from 0, so frames=5
        // allows on= up to 4.
        for (const auto& c : n.children) {
            if (c->onFirst >= 0 && (!n.frames || c->onLast >= n.frames))
                return Fail(c->name + ": on= needs frames of its parent that exist");
            // The drag script and the command script would both set onRelease, and the later one
            // would win. dragparent= joins the two in one handler and may have a command.
            if (c->drag && !c->command.empty())
                return Fail(c->name + ": a dragged clip sends no command");
            if (c->drag && c->dragParent)
                return Fail(c->name + ": drag and dragparent exclude each other");
            if (!Check(*c))
                return false;
        }
        return true;
    }

    bool Parse(const std::string& manifest)
    {
        std::istringstream in(manifest);
        std::string text;
        while (std::getline(in, text)) {
            ++line;
            // Comments go before the expansion, so braces in them are harmless, and a "#" cannot
            // be part of a value.
            const size_t hash = text.find('#');
            if (hash != std::string::npos)
                text.resize(hash);
            std::vector<std::string> lines;
            if (!Expand(text, lines))
                return false;
            for (const std::string& l : lines)
                if (!Statement(l))
                    return false;
        }
        // The checks below concern whole trees; without this their errors would name the last line
        // read.
        line = 0;
        for (const auto& r : roots)
            if (!Check(*r))
                return false;
        return true;
    }
};

// Makes an assembler string literal; quotes and backslashes get a backslash so that they do not
// end or alter it: a"b becomes "a\"b".
std::string Quote(const std::string& s)
{
    std::string q = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\')
            q += '\\';
        q += c;
    }
    return q + "\"";
}

// "this.member = function() { body }" in assembler text.
std::string MethodText(const std::string& member, const std::string& body)
{
    // The object and the member name are pushed before the function, in the order set_member takes
    // them. The body must leave the stack as it found it and end with a line break, since the
    // closing brace follows directly.
    return "push_data \"this\"\nget_var\npush_data " + Quote(member) + "\nfunction2 \"\" 1 0 {\n" + body +
           "}\nset_member\n";
}

// Script for a method that counts its calls: it sets this.<counter> to 0 and defines this.<name>
// to add 1. With "onPush" and "pushCount", a test can read from pushCount how often the code
// called onPush.
std::string CounterMethod(const std::string& name, const std::string& counter)
{
    const std::string body = "push_data \"this\"\nget_var\npush_data " + Quote(counter) +
                             "\npush_data \"this\"\nget_var\npush_data " + Quote(counter) +
                             "\nget_member\ninc\nset_member\n";
    return "push_data \"this\"\nget_var\npush_data " + Quote(counter) + " 0\nset_member\n" +
           MethodText(name, body);
}

// Turns Node trees into definition tags. The caller calls Emit for each root, then writes tags in
// their order; the returned ids are for placing the clips.
class Emitter {
public:
    std::vector<SwfBytes> tags;
    // Next free character id, past the font ids. Build draws the ids of the exported bitmaps from
    // it as well, so that no two characters collide.
    int nextId = 10;

    int Emit(Node& n)
    {
        // Clips and fields that look and act alike (the many picture slots
        // and their texts) share one definition; their instances stay apart.
        const std::string key = Key(n);
        if (!key.empty()) {
            const auto shared = definitions.find(key);
            if (shared != definitions.end())
                return shared->second;
        }
        int id = 0;
        if (n.text) {
            id = nextId++;
            if (n.multiline) {
                SwfTags::EditText e;
                e.id = id;
                // SWF measures in twips, 20 to a pixel.
                e.xMax = n.rect[2] * 20;
                e.yMax = n.rect[3] * 20;
                e.wordWrap = e.multiline = true;
                e.font = std::make_pair(n.font, 240);
                e.color = SwfTags::Rgba8{0, 0, 0, 255};
                tags.push_back(SwfTags::DefineEditText(e));
            } else {
                tags.push_back(SwfTags::DefineEditText(id, n.rect[2] * 20, n.rect[3] * 20, "", "", n.font, 240));
            }
        } else if (n.arrowMark) {
            id = EmitArrowMark();
        } else {
            // Children come first, because a sprite may place just those characters that are
            // defined earlier in the file.
            std::vector<int> childIds;
            for (auto& c : n.children)
                childIds.push_back(Emit(*c));
            id = EmitClip(n, childIds);
        }
        if (!key.empty())
            definitions.emplace(key, id);
        return id;
    }

private:
    std::map<std::string, int> definitions;

    // What a definition is made of; empty for one that cannot be shared (a
    // root, or a clip with a script of its own or below it).
    static std::string Key(const Node& n)
    {
        // Name and position are left out, as the parent's placement carries them; two fields of
        // 160 by 16 in one font share a definition wherever they stand.
        if (n.text)
            return "T" + std::to_string(n.rect[2]) + "x" + std::to_string(n.rect[3]) + "f" + std::to_string(n.font) +
                   (n.multiline ? "m" : "");
        if (n.arrowMark)
            return "A";
        if (n.root || !InitScript(n).empty())
            return std::string();
        // Only the size of the clip's own rect goes in, not its position, which belongs to the
        // placement. A property that changes what EmitClip writes must show up in this key, or
        // clips that differ would be given one definition.
        std::string key = std::to_string(n.button) + "|" + std::to_string(n.explicitLabels) + "|" +
                          std::to_string(n.hasRect) + "|" + std::to_string(n.rect[2]) + "x" + std::to_string(n.rect[3]) +
                          "|" + std::to_string(n.hasColor) + "|" + std::to_string(n.color) + "|" +
                          std::to_string(n.frames) + "|";
        for (const std::string& l : n.labels)
            key += l + ",";
        key += "[";
        for (const auto& c : n.children) {
            const std::string child = Key(*c);
            // A child that cannot be shared makes its parent unshareable too, up to the root.
            if (child.empty())
                return std::string();
            // A child without a rect gets "-": its grid cell follows from the order of the
            // children, which the key already holds.
            const bool placed = c->hasRect || c->text;
            key += c->name + "@" + (placed ? std::to_string(c->rect[0]) + "," + std::to_string(c->rect[1]) : "-") +
                   "/" + std::to_string(c->onFirst) + "-" + std::to_string(c->onLast) + "=" + child + ";";
        }
        return key + "]";
    }

    // Builds the sprite: background shape, children, setup script, then the frames. childIds must
    // match n.children index by index. A clip with frames= gets one stopped frame per number;
    // other clips get frames by their labels.
    int EmitClip(Node& n, const std::vector<int>& childIds)
    {
        int shapeId = 0;
        int w = n.rect[2];
        int h = n.rect[3];
        if (!n.hasRect && n.button) {
            w = 24;
            h = 16;
        }
        if (!n.hasRect && n.root) {
            w = 480;
            h = 320;
        }
        // A button without colour and rect gets a grey 24 by 16 shape, so that there is something
        // to hit. With a rect but no colour no shape is made, and its children make up its
        // surface.
        if (n.hasColor || (n.button && !n.hasRect)) {
            const uint32_t c = n.hasColor ? n.color : 0x808080;
            shapeId = nextId++;
            tags.push_back(SwfTags::DefineShapeRect(2, shapeId, 0, w * 20, 0, h * 20,
                                                    {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), 255}));
        }
        static const std::vector<std::string> kNoLabels;
        const std::vector<std::string>& labels =
            n.frames ? kNoLabels
                     : n.explicitLabels ? n.labels : (n.root ? kRootLabels : (n.button ? kButtonLabels : n.labels));

        std::vector<SwfBytes> sprite;
        if (!labels.empty())
            sprite.push_back(SwfTags::FrameLabel(labels[0]));
        // Depth 1 is kept for the shape even when there is none, so children start at depth 2 and
        // the tints below can address depth 1.
        int depth = 1;
        if (shapeId)
            sprite.push_back(SwfTags::PlaceObject2(SwfTags::Place(depth).Id(shapeId)));
        ++depth;
        int autoIndex = 0;
        // The placements of the children that live on some frames only.
        std::vector<std::pair<const Node*, SwfBytes>> later;
        std::vector<int> laterDepths;
        for (size_t i = 0; i < n.children.size(); ++i) {
            Node& c = *n.children[i];
            int x = c.rect[0];
            int y = c.rect[1];
            if (!c.hasRect && !c.text) {
                // Children without a rect are laid out in a grid of 16 columns, 28 pixels wide and
                // 20 high. The 18th has index 17: x = 4 + 1 * 28 = 32, y = 4 + 1 * 20 = 24.
                x = 4 + (autoIndex % 16) * 28;
                y = 4 + (autoIndex / 16) * 20;
                ++autoIndex;
            }
            SwfTags::Place place(depth);
            place.name.emplace(c.name);
            place.Id(childIds[i]).Matrix(SwfMatrix::Translation(x * 20, y * 20));
            // Held back for the frame loop. The child still uses up its depth, so that removing it
            // by depth later takes away no other child.
            if (n.frames && c.onFirst >= 0) {
                later.emplace_back(&c, SwfTags::PlaceObject2(place));
                laterDepths.push_back(depth);
            } else {
                sprite.push_back(SwfTags::PlaceObject2(place));
            }
            ++depth;
        }
        const std::string init = InitScript(n);
        if (!init.empty())
            sprite.push_back(SwfTags::DoAction(Avm1(init)));
        if (n.frames) {
            // The display list carries over from frame to frame, so a child is placed once and
            // removed once. With on=2-4 it is placed in round 2 and removed in round 5; a range
            // that reaches the last frame needs no removal. Round 0 is Flash's frame 1.
            for (int i = 0; i < n.frames; ++i) {
                if (n.explicitLabels && i < static_cast<int>(n.labels.size()) && n.labels[size_t(i)] != "-")
                    sprite.push_back(SwfTags::FrameLabel(n.labels[size_t(i)]));
                if (shapeId)
                    sprite.push_back(SwfTags::PlaceObject2(SwfTags::Place(1).Move().Cxform(FrameTint(i))));
                for (size_t k = 0; k < later.size(); ++k)
                    if (later[k].first->onLast + 1 == i)
                        sprite.push_back(SwfTags::RemoveObject2(laterDepths[k]));
                for (size_t k = 0; k < later.size(); ++k)
                    if (later[k].first->onFirst == i)
                        sprite.push_back(later[k].second);
                sprite.push_back(SwfTags::DoAction(Avm1("stop")));
                sprite.push_back(SwfTags::ShowFrame());
            }
            sprite.push_back(SwfTags::End());
            const int id = nextId++;
            tags.push_back(SwfTags::DefineSprite(id, n.frames, sprite));
            return id;
        }
        // Ends the first frame, which holds the first label, the children and the setup script. A
        // label's own frame plays on and the next one stops, so a label is a short sequence with a
        // rest frame. N labels make 2N frames: label i (from 0) is on frame 2i + 1 and stops on 2i
        // + 2. Without labels the sprite has this one frame.
        sprite.push_back(SwfTags::ShowFrame());
        int frames = 1;
        for (size_t i = 0; i < labels.size(); ++i) {
            if (i > 0) {
                sprite.push_back(SwfTags::FrameLabel(labels[i]));
                // A tint stays on its depth until another replaces it, so labels without a shade
                // of their own send one too; otherwise "released" would still look pressed.
                if (shapeId && n.button)
                    sprite.push_back(SwfTags::PlaceObject2(SwfTags::Place(1).Move().Cxform(Tint(labels[i]))));
                sprite.push_back(SwfTags::ShowFrame());
                ++frames;
            }
            // The end command goes into the last rest frame, before the stop. A clip with a single
            // label sends none, since it rests there from the start.
            const bool last = i + 1 == labels.size() && i > 0;
            const std::string end = last && !n.endCommand.empty()
                                        ? "get_url " + Quote("FSCommand:" + n.endCommand) + " " + Quote("") + "\n"
                                        : std::string();
            sprite.push_back(SwfTags::DoAction(Avm1(end + "stop")));
            sprite.push_back(SwfTags::ShowFrame());
            ++frames;
        }
        sprite.push_back(SwfTags::End());
        const int id = nextId++;
        tags.push_back(SwfTags::DefineSprite(id, frames, sprite));
        return id;
    }

    // A red marker that only the second frame shows.
    int EmitArrowMark()
    {
        const int shapeId = nextId++;
        tags.push_back(SwfTags::DefineShapeRect(2, shapeId, 0, 10 * 20, 0, 10 * 20, {0xFF, 0x00, 0x00, 255}));
        // The first frame stays empty and stopped, so the marker is hidden until code sends the
        // clip to frame 2.
        std::vector<SwfBytes> sprite;
        sprite.push_back(SwfTags::DoAction(Avm1("stop")));
        sprite.push_back(SwfTags::ShowFrame());
        sprite.push_back(SwfTags::PlaceObject2(SwfTags::Place(1).Id(shapeId)));
        sprite.push_back(SwfTags::DoAction(Avm1("stop")));
        sprite.push_back(SwfTags::ShowFrame());
        sprite.push_back(SwfTags::End());
        const int id = nextId++;
        tags.push_back(SwfTags::DefineSprite(id, 2, sprite));
        return id;
    }

    static SwfCxform FrameTint(int frame)
    {
        SwfCxform cx;
        // Multiplying by 0 removes the shape's own colour and the added part supplies the frame's,
        // so the result is the exact FrameColour whatever color= says.
        cx.hasMult = cx.hasAdd = true;
        cx.mult[0] = cx.mult[1] = cx.mult[2] = 0;
        const uint32_t rgb = FrameColour(frame);
        cx.add[0] = int(rgb >> 16);
        cx.add[1] = int((rgb >> 8) & 0xFF);
        cx.add[2] = int(rgb & 0xFF);
        return cx;
    }

    static SwfCxform Tint(const std::string& label)
    {
        SwfCxform cx;
        cx.hasMult = true;
        if (label == "pressed")
            cx.mult[0] = cx.mult[1] = cx.mult[2] = 150;
        else if (label == "disabled")
            cx.mult[0] = cx.mult[1] = cx.mult[2] = 90;
        return cx;
    }

    // Script for the first frame of a clip, or an empty text if it needs none. Key relies on the
    // empty result to tell which clips may be shared, because the script is part of the
    // definition.
    static std::string InitScript(const Node& n)
    {
        std::string body;
        if (n.root) {
            // Root clips count their onPush and onPop calls without being told to; other clips
            // count just the methods the manifest lists, so method "Refresh" counts in
            // RefreshCalls.
            body += CounterMethod("onPush", "pushCount");
            body += CounterMethod("onPop", "popCount");
        }
        for (const std::string& m : n.methods)
            body += CounterMethod(m, m + "Calls");
        const std::string send =
            n.command.empty() ? std::string() : "get_url " + Quote("FSCommand:" + n.command) + " " + Quote(n.argument) + "\n";
        if (n.dragParent) {
            const std::string parent = "push_data \"this\"\nget_var\npush_data \"_parent\"\nget_member\n";
            // Arguments are pushed last to first, followed by their count, the object and the
            // method name. dragparent=0,-50,0,10 pushes 10 0 -50 0 false 5, which calls
            // startDrag(false, 0, -50, 0, 10). The parent's _y is then kept in _pressY for the
            // test at release. The pop drops the result of the call.
            std::string start = "push_data " + std::to_string(n.dragBox[3]) + " " + std::to_string(n.dragBox[2]) +
                                " " + std::to_string(n.dragBox[1]) + " " + std::to_string(n.dragBox[0]) +
                                " false 5\n" + parent + "push_data \"startDrag\"\ncall_method\npop\n" +
                                "push_data \"this\"\nget_var\npush_data \"_pressY\"\n" + parent +
                                "push_data \"_y\"\nget_member\nset_member\n";
            std::string stop = "push_data 0\n" + parent + "push_data \"stopDrag\"\ncall_method\npop\n";
            if (!n.dragState.empty()) {
                const std::string flag = "push_data \"_root\"\nget_var\npush_data " + Quote(n.rootName) +
                                         "\nget_member\npush_data " + Quote(n.dragState);
                start += flag + " true\nset_member\n";
                stop += flag + " false\nset_member\n";
            }
            // (parent._y - _pressY)^2 < 9: a tap, not a drag.
            const std::string tap = parent + "push_data \"_y\"\nget_member\npush_data \"this\"\nget_var\n"
                                             "push_data \"_pressY\"\nget_member\nsub\ndup\nmul\npush_data 9\nlt_t\n"
                                             "not\nbranch_if_true moved\n" + send + "moved:\n";
            // The drag stops before the tap test, so it ends whether or not the command is sent.
            // The square spares the sign: 2 pixels up or down give 4 and send, 3 give 9 and do
            // not. Just the vertical way counts, and a row brought back to its start counts as a
            // tap.
            body += MethodText("onPress", start);
            body += MethodText("onRelease", stop + tap);
            // A release outside the clip must end the drag as well, or the parent would keep
            // following the pointer; it sends no command.
            body += MethodText("onReleaseOutside", stop);
        } else if (!send.empty()) {
            body += MethodText("onRelease", send);
        }
        if (n.drag) {
            // The same calls as for dragparent=, on the clip itself and without the tap test.
            std::string start = "push_data " + std::to_string(n.dragBox[3]) + " " + std::to_string(n.dragBox[2]) +
                                " " + std::to_string(n.dragBox[1]) + " " + std::to_string(n.dragBox[0]) +
                                " false 5\npush_data \"this\"\nget_var\npush_data \"startDrag\"\ncall_method\npop\n";
            std::string stop = "push_data 0\npush_data \"this\"\nget_var\npush_data \"stopDrag\"\ncall_method\npop\n";
            if (!n.dragState.empty()) {
                const std::string flag = "push_data \"_root\"\nget_var\npush_data " + Quote(n.rootName) +
                                         "\nget_member\npush_data " + Quote(n.dragState);
                start += flag + " true\nset_member\n";
                stop += flag + " false\nset_member\n";
            }
            body += MethodText("onPress", start);
            body += MethodText("onRelease", stop);
            body += MethodText("onReleaseOutside", stop);
        }
        // Runs once with the setup, so a clip that code shows later is not hidden again when it
        // returns to its first frame.
        if (!n.visible)
            body += "push_data \"this\"\nget_var\npush_data \"_visible\" false\nset_member\n";
        // No guard is added to an empty script. With one, the return to the first frame would
        // otherwise set the counters back to 0.
        if (body.empty())
            return body;
        // Going back to the first frame runs its script again: set up once.
        return "push_data \"this\"\nget_var\npush_data \"_setUp\"\nget_member\nbranch_if_true done\n" + body +
               "push_data \"this\"\nget_var\npush_data \"_setUp\" true\nset_member\ndone:\n";
    }
};

} // namespace

// Returns false with the reason in *error, if given, when the manifest is bad; out then holds the
// names read so far but no bytes. The order of the tags matters: fonts before the fields that use
// them, bitmaps before their export, definitions before placements.
bool Build(const std::string& manifest, Movie& out, std::string* error)
{
    out = Movie();
    Parser p;
    p.movie = &out;
    if (!p.Parse(manifest)) {
        if (error)
            *error = p.error;
        return false;
    }
    CSwfMovieWriter w;
    w.Version(8).Size(480, 320).Rate(30);
    w.Add(SwfTags::SetBackgroundColor(0, 0, 0));
    w.Add(SwfTags::DefineFont2(kFontJustus, "Justus", kGlyphs));
    w.Add(SwfTags::DefineFont2(kFontDoris, "Doris PP", kGlyphs));
    Emitter e;
    std::vector<std::pair<int, std::string>> exportIds;
    for (const auto& [name, color] : p.exports) {
        // The bitmap is 4 by 4 pixels of one colour, enough to tell by its colour which export is
        // shown.
        const int id = e.nextId++;
        // Lossless2 wants premultiplied alpha first; opaque here.
        std::vector<SwfTags::Rgba8> pixels(16, {255, uint8_t(color >> 16), uint8_t(color >> 8), uint8_t(color)});
        w.Add(SwfTags::Lossless32(36, id, 4, 4, pixels));
        exportIds.emplace_back(id, name);
    }
    if (!exportIds.empty())
        w.Add(SwfTags::ExportAssets(exportIds));
    std::vector<int> rootIds;
    for (auto& r : p.roots)
        rootIds.push_back(e.Emit(*r));
    // Written after the last Emit, in the order queued, which has children ahead of their parents.
    for (const SwfBytes& t : e.tags)
        w.Add(t);
    for (size_t i = 0; i < p.roots.size(); ++i) {
        Node& r = *p.roots[i];
        // Later roots get higher depths and so lie above earlier ones. The instance name makes a
        // root reachable as _root.<name>, which the dragstate= scripts depend on.
        SwfTags::Place place(static_cast<int>(i) + 1);
        place.name.emplace(r.name);
        place.Id(rootIds[i]).Matrix(SwfMatrix::Translation(r.rect[0] * 20, r.rect[1] * 20));
        w.Add(SwfTags::PlaceObject2(place));
    }
    std::string globals;
    for (const auto& [name, value] : p.globals) {
        char number[64];
        // 17 significant digits bring a double back unchanged, and whole numbers come out without
        // a fraction: 3 is written as "3".
        std::snprintf(number, sizeof number, "%.17g", value);
        globals += "push_data " + Quote(name) + " " + number + "\nset_var\n";
    }
    if (!globals.empty())
        w.Add(SwfTags::DoAction(Avm1(globals)));
    w.ShowFrame();
    w.End();
    out.bytes = w.Build();
    return true;
}

Movie BuildOrThrow(const std::string& manifest)
{
    Movie m;
    std::string error;
    if (!Build(manifest, m, &error))
        throw std::runtime_error("manifest: " + error);
    return m;
}

// The movie is built in memory first, so a bad manifest leaves the file at path untouched. Returns
// false on either failure, with the reason in *error if it is given.
bool WriteFile(const std::string& manifest, const std::string& path, std::string* error)
{
    Movie m;
    if (!Build(manifest, m, error))
        return false;
    if (ReplaceFileContents(path.c_str(), m.bytes.data(), m.bytes.size()))
        return true;
    if (error)
        *error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
}

} // namespace GuiSwf
