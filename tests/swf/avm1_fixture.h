#pragma once
// Scripts in assembly run on the root clip of an empty movie: the stack
// they leave, described as text, and the log lines they write.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "swf/action_buffer.h"
#include "swf/as_value.h"
#include "swf/swfrt_environment.h"
#include "swf/swfrt_object.h"
#include "swf_movie_fixture.h"
#include "swfwriter/Avm1Assembler.h"
#include "swfwriter/SwfTags.h"

namespace swfrt_test {

// undefined, null, true, 3, "text", or the kind of an object.
inline std::string describe(const swfrt::as_value& v)
{
    switch (v.get_type()) {
    case swfrt::as_value::UNDEFINED:
        return "undefined";
    case swfrt::as_value::BOOLEAN:
    case swfrt::as_value::NUMBER:
        return v.to_string();
    case swfrt::as_value::STRING:
    case swfrt::as_value::STRING_REF:
        return "\"" + std::string(v.to_vx_string().c_str(), static_cast<size_t>(v.to_vx_string().length())) + "\"";
    case swfrt::as_value::OBJECT:
        return v.is_null() ? "null" : std::string("<") + v._typeof() + ">";
    default:
        return "<property>";
    }
}

// The trace lines (log lines that are not errors), in order.
inline std::vector<std::string> traces(const CSwfTestHost& host)
{
    std::vector<std::string> out;
    for (const auto& line : host.m_vLog) {
        if (!line.error)
            out.push_back(line.text);
    }
    return out;
}

// A root of six frames (label "four" on frame index 4) with the clips "a"
// and "b" of three frames each placed on its first frame.
inline SwfBytes stage_movie(int version = 8)
{
    CSwfMovieWriter writer;
    writer.Version(version);
    writer.Add(SwfTags::DefineSprite(
        3, 3, {SwfTags::ShowFrame(), SwfTags::ShowFrame(), SwfTags::ShowFrame(), SwfTags::End()}));
    writer.Add(SwfTags::PlaceObject2(SwfTags::Place(1).Id(3).Name("a")));
    writer.Add(SwfTags::PlaceObject2(SwfTags::Place(2).Id(3).Name("b")));
    for (int frame = 0; frame < 6; ++frame) {
        if (frame == 4)
            writer.Add(SwfTags::FrameLabel("four"));
        writer.ShowFrame();
    }
    return writer.End().Build();
}

struct avm1_fixture : movie_fixture {
    avm1_fixture() : movie_fixture(empty_movie()) { host.ClearLog(); }
    explicit avm1_fixture(const SwfBytes& movie) : movie_fixture(movie) { host.ClearLog(); }

    // A child clip of the root by name, or null.
    swfrt::sprite_instance* child(const char* name)
    {
        swfrt::as_value v;
        if (!clip()->get_member(name, &v) || !v.to_object() || !v.to_object()->is(swfrt::AS_SPRITE))
            return nullptr;
        return static_cast<swfrt::sprite_instance*>(v.to_object());
    }

    swfrt::as_environment& env() { return *clip()->get_environment(); }

    // A buffer over assembled bytes; the fixture keeps it (pool strings on
    // the stack point into it).
    swfrt::action_buffer& buffer_of(const SwfBytes& code)
    {
        m_buffers.push_back(std::make_unique<swfrt::action_buffer>());
        m_buffers.back()->append_code(code.data(), static_cast<int>(code.size()));
        return *m_buffers.back();
    }
    // Runs code over its whole length, as a function body would be run
    // (what it leaves stays on the stack).
    void run_bytes(const SwfBytes& code, bool function2 = false)
    {
        static const swfrt::array<swfrt::with_stack_entry> s_none;
        swfrt::action_buffer& b = buffer_of(code);
        b.execute(&env(), 0, b.get_length(), nullptr, s_none, function2);
    }
    void run(const std::string& text) { run_bytes(Avm1(text)); }
    // The stack from the bottom, values separated by one blank.
    std::string stack()
    {
        std::string out;
        for (int i = 0; i < env().stack_size(); ++i) {
            if (i)
                out += " ";
            out += describe(env().bottom(i));
        }
        return out;
    }
    // The stack the code leaves on an empty stack.
    std::string stack_after(const std::string& text)
    {
        env().drop(env().stack_size());
        run(text);
        const std::string s = stack();
        env().drop(env().stack_size());
        return s;
    }
    std::string log() const
    {
        std::string all;
        for (const auto& line : host.m_vLog)
            all += line.text;
        return all;
    }
    ~avm1_fixture() { m_buffers.clear(); }

    std::vector<std::unique_ptr<swfrt::action_buffer>> m_buffers;
};

// A script, the stack it leaves on an empty stack and its whole log.
struct script_case {
    const char* text;
    const char* stack;
    const char* log;
};

template <size_t N>
void expect_cases(avm1_fixture& f, const script_case (&cases)[N])
{
    for (const script_case& c : cases) {
        SCOPED_TRACE(c.text);
        f.host.ClearLog();
        EXPECT_EQ(f.stack_after(c.text), c.stack);
        EXPECT_EQ(f.log(), c.log);
    }
}

} // namespace swfrt_test
