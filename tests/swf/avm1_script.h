#pragma once
// Builders of assembly text for scripts that trace what they compute:
// each expression leaves one value on the stack.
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

// Each case on a fresh player playing the movie.
inline void expect_traces(const std::vector<trace_case>& cases, const SwfBytes& movie = empty_movie())
{
    for (const trace_case& c : cases) {
        SCOPED_TRACE(c.script);
        avm1_fixture f(movie);
        f.run(c.script);
        EXPECT_EQ(f.log(), c.log);
    }
}

} // namespace swfrt_test::script
