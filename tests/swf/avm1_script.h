#pragma once
// Builders of assembly text for scripts that trace what they compute:
// each expression leaves one value on the stack. Below them the short
// forms of the MovieClip method tables, which name their targets by
// variable, and the stage those tables play on.
#include <string>
#include <vector>

#include "avm1_fixture.h"

namespace swfrt_test::script {

// A literal as push_data writes it: 3, "text", null, undefined.
inline std::string lit(const std::string& value)
{
    return "push_data " + value + "\n";
}

inline std::string str(const std::string& text)
{
    return lit("\"" + text + "\"");
}

// Arguments pushed last first, then their count.
inline std::string args(const std::vector<std::string>& values)
{
    std::string out;
    for (auto it = values.rbegin(); it != values.rend(); ++it)
        out += *it;
    return out + lit(std::to_string(values.size()));
}

inline std::string var(const std::string& name)
{
    return str(name) + "get_var\n";
}

inline std::string set_var(const std::string& name, const std::string& value)
{
    return str(name) + value + "set_var\n";
}

inline std::string member(const std::string& object, const std::string& name)
{
    return object + str(name) + "get_member\n";
}

inline std::string set_member(const std::string& object, const std::string& name, const std::string& value)
{
    return object + str(name) + value + "set_member\n";
}

inline std::string call(const std::string& object, const std::string& method, const std::vector<std::string>& values = {})
{
    return args(values) + object + str(method) + "call_method\n";
}

inline std::string call_func(const std::string& name, const std::vector<std::string>& values = {})
{
    return args(values) + str(name) + "call_func\n";
}

// new object.ctor(values)
inline std::string make(const std::string& object, const std::string& ctor, const std::vector<std::string>& values = {})
{
    return args(values) + object + str(ctor) + "new_method\n";
}

// new ctor(values) of a global constructor
inline std::string make_global(const std::string& ctor, const std::vector<std::string>& values = {})
{
    return args(values) + str(ctor) + "swfnew\n";
}

inline std::string trace(const std::string& value)
{
    return call_func("trace", {value}) + "pop\n";
}

inline std::string statement(const std::string& value)
{
    return value + "pop\n";
}

// flash.geom
inline std::string geom()
{
    return member(var("flash"), "geom");
}

// A script and every line it traces.
struct trace_case {
    std::string script;
    const char* log;
};

enum class stage { empty, clips };

// A movie whose first frame runs the script; with clips, the clips "a" and
// "b" of three frames are placed before it.
inline SwfBytes script_movie(const std::string& text, stage on = stage::empty)
{
    CSwfMovieWriter writer;
    writer.Version(8);
    if (on == stage::clips) {
        writer.Add(SwfTags::DefineSprite(
            3, 3, {SwfTags::ShowFrame(), SwfTags::ShowFrame(), SwfTags::ShowFrame(), SwfTags::End()}));
        writer.Add(SwfTags::PlaceObject2(SwfTags::Place(1).Id(3).Name("a")));
        writer.Add(SwfTags::PlaceObject2(SwfTags::Place(2).Id(3).Name("b")));
    }
    writer.Add(SwfTags::DoAction(Avm1(text)));
    return writer.ShowFrame().End().Build();
}

// Each case as the first frame of its own movie, played by a fresh player.
inline void expect_traces(const std::vector<trace_case>& cases, stage on = stage::empty)
{
    for (const trace_case& c : cases) {
        SCOPED_TRACE(c.script);
        movie_fixture f;
        f.host.ClearLog();
        f.play(script_movie(c.script, on));
        ASSERT_NE(f.movie_root, nullptr);
        f.movie_root->advance(1.0f / 30.0f, false);
        std::string log;
        for (const auto& line : f.host.m_vLog)
            log += line.text;
        EXPECT_EQ(log, c.log);
    }
}

} // namespace swfrt_test::script

// The short forms, apart from the expression forms above that share their
// names.
namespace swfrt_test::named {

// target.method(args...) with the target named by variable; an argument is
// a push_data literal, or "$name" for the variable's value.
inline std::string call(const std::string& target, const std::string& method,
                        const std::vector<std::string>& args = {})
{
    std::vector<std::string> values;
    for (const std::string& a : args)
        values.push_back(!a.empty() && a[0] == '$' ? script::var(a.substr(1)) : script::lit(a));
    return script::call(script::var(target), method, values);
}
// The same with the result dropped.
inline std::string run(const std::string& target, const std::string& method,
                       const std::vector<std::string>& args = {})
{
    return script::statement(call(target, method, args));
}
inline std::string member(const std::string& target, const std::string& name)
{
    return script::member(script::var(target), name);
}

// Clips "a" (depth 1) and "b" (depth 2) of three frames, an exported clip
// "item" whose first frame traces its member v, and the script (if any) on
// the root's first frame of two.
inline SwfBytes methods_movie(const std::string& script = "")
{
    CSwfMovieWriter writer;
    writer.Version(8);
    writer.Add(SwfTags::DefineSprite(
        3, 3, {SwfTags::ShowFrame(), SwfTags::ShowFrame(), SwfTags::ShowFrame(), SwfTags::End()}));
    writer.Add(SwfTags::DefineSprite(
        4, 1,
        {SwfTags::DoAction(Avm1("push_data \"v\"\nget_var\ntrace")), SwfTags::ShowFrame(), SwfTags::End()}));
    writer.Add(SwfTags::ExportAssets({{4, "item"}}));
    writer.Add(SwfTags::PlaceObject2(SwfTags::Place(1).Id(3).Name("a")));
    writer.Add(SwfTags::PlaceObject2(SwfTags::Place(2).Id(3).Name("b")));
    if (!script.empty())
        writer.Add(SwfTags::DoAction(Avm1(script)));
    writer.ShowFrame();
    writer.ShowFrame();
    return writer.End().Build();
}

} // namespace swfrt_test::named
