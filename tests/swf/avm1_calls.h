#pragma once
// Assembly text of method calls and member reads, for script tables, and
// the stage the MovieClip method tables play on.
#include <string>
#include <vector>

#include "swfwriter/Avm1Assembler.h"
#include "swfwriter/SwfMovieWriter.h"
#include "swfwriter/SwfTags.h"

namespace swfrt_test {

// Assembly of target.method(args...): the arguments are pushed last first;
// "$name" stands for the variable's value.
inline std::string call(const std::string& target, const std::string& method,
                        const std::vector<std::string>& args = {})
{
    std::string text;
    for (auto it = args.rbegin(); it != args.rend(); ++it) {
        if (!it->empty() && (*it)[0] == '$')
            text += "push_data \"" + it->substr(1) + "\"\nget_var\n";
        else
            text += "push_data " + *it + "\n";
    }
    text += "push_data " + std::to_string(args.size()) + " \"" + target + "\"\nget_var\npush_data \"" + method +
            "\"\ncall_method\n";
    return text;
}
// The same with the result dropped.
inline std::string run(const std::string& target, const std::string& method,
                       const std::vector<std::string>& args = {})
{
    return call(target, method, args) + "pop\n";
}
inline std::string member(const std::string& target, const std::string& name)
{
    return "push_data \"" + target + "\"\nget_var\npush_data \"" + name + "\"\nget_member\n";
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

} // namespace swfrt_test
