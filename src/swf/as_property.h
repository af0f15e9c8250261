#pragma once
// as_property: the getter/setter pair a member may hold instead of a plain
// value (addProperty, the built-in "length" members). A property without a
// setter is read-only: stores to it are dropped.
#include "swf/as_value.h"
#include "swf/ref_counted.h"

namespace swfrt {

class as_function;

class as_property : public ref_counted {
public:
    // Each slot is filled only when its value holds a function.
    as_property(const as_value& getter, const as_value& setter);
    ~as_property() override;

    // The getter with target as this; nothing is stored without a getter.
    void get(as_object* target, as_value* result) const;
    // The getter with a primitive as this (the length of a string).
    void get(const as_value& primitive, as_value* result) const;
    // The setter with target as this and the value as its one argument.
    void set(as_object* target, const as_value& value) const;

    as_function* get_getter() const { return m_getter; }
    as_function* get_setter() const { return m_setter; }

private:
    // Counted references, managed by hand so that this header does not need
    // the function classes.
    as_function* m_getter = nullptr;
    as_function* m_setter = nullptr;
};

} // namespace swfrt
