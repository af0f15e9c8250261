#pragma once
// Shared pieces of the script object tests: a log collector, the standard
// tables for the length of a test, a stand-in display object and small
// native routines that record what they were called with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "swf/as_value.h"
#include "swf/swfrt_environment.h"
#include "swf/swfrt_function.h"
#include "swf/player.h"
#include "swf/swfrt_log.h"
#include "swf/swfrt_object.h"
#include "swf/swfrt_standard_tables.h"

namespace swfrt_test {

using namespace swfrt;

// Collects the runtime's log lines while it lives.
class log_lines {
public:
    log_lines() : m_saved(get_log_callback())
    {
        s_current = this;
        register_log_callback(&log_lines::sink);
    }
    ~log_lines()
    {
        register_log_callback(m_saved);
        s_current = nullptr;
    }
    bool contains(const std::string& part) const
    {
        for (const std::string& line : m_lines)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }
    const std::vector<std::string>& lines() const { return m_lines; }

private:
    static void sink(bool, const char* text)
    {
        if (s_current)
            s_current->m_lines.push_back(text);
    }
    static inline log_lines* s_current = nullptr;
    log_callback m_saved;
    std::vector<std::string> m_lines;
};

// The standard method tables exist for the length of each test.
class with_standard_tables : public ::testing::Test {
protected:
    void SetUp() override { standard_method_map_init(); }
    void TearDown() override
    {
        clear_standard_method_map();
        clear_standard_property_map();
    }
};

// A display object as far as the object model can tell (class id 1).
class test_clip : public as_object {
public:
    explicit test_clip(player* owner) : as_object(owner) {}
    bool is(int class_id) const override { return class_id == AS_CHARACTER || class_id == AS_OBJECT; }
};

// An object that counts its destruction.
class counted_object : public as_object {
public:
    counted_object(player* owner, int* deaths) : as_object(owner), m_deaths(deaths) {}
    ~counted_object() override { ++*m_deaths; }
    int* m_deaths;
};

// What the recording natives saw on their last call.
struct call_record {
    int calls = 0;
    as_object* this_ptr = nullptr;
    std::vector<std::string> args;  // arguments as text
    void reset() { *this = call_record(); }
};
inline call_record g_record;

inline void record_call(const fn_call& fn)
{
    ++g_record.calls;
    g_record.this_ptr = fn.this_ptr;
    g_record.args.clear();
    for (int i = 0; i < fn.nargs; ++i)
        g_record.args.push_back(fn.arg(i).to_string());
}

// Records the call and returns its first argument.
inline void record_and_return_first(const fn_call& fn)
{
    record_call(fn);
    if (fn.nargs > 0)
        *fn.result = fn.arg(0);
}

template <class T, class... Args>
T* make(Args&&... args)
{
    return new (swf::MEMHINT_DEFAULT) T(static_cast<Args&&>(args)...);
}

inline std::string text_of(const as_value& v)
{
    return v.to_string();
}

} // namespace swfrt_test
