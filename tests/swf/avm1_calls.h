#pragma once
// Assembly text of method calls and member reads, for script tables.
#include <string>
#include <vector>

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

} // namespace swfrt_test
