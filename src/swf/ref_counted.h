#pragma once
// Intrusive reference counting of the runtime's objects. Back-links that must
// not keep an object alive hold a weak_proxy, which outlives the object and
// tells its holders that the object has died. Main thread only: the counts
// are plain integers.
#include <cstddef>
#include <new>

#include "swf/swfrt_alloc.h"

namespace swfrt {

class weak_proxy {
public:
    weak_proxy() = default;
    weak_proxy(const weak_proxy&) = delete;
    weak_proxy& operator=(const weak_proxy&) = delete;

    void add_ref() { ++m_ref_count; }
    // Frees the proxy when the last reference goes.
    void drop_ref()
    {
        if (--m_ref_count == 0)
            delete this;
    }
    bool is_alive() const { return m_alive; }
    void notify_object_died() { m_alive = false; }
    int get_ref_count() const { return m_ref_count; }

    static void* operator new(std::size_t size) { return swf_alloc_checked(size); }
    static void* operator new(std::size_t size, swf::MemHint hint) { return swf_alloc_checked(size, hint); }
    static void operator delete(void* block) { swf_free(block); }
    static void operator delete(void* block, swf::MemHint) { swf_free(block); }

private:
    int m_ref_count = 0;
    bool m_alive = true;
};

// Base of every counted runtime object: count 0 after construction; the
// object deletes itself (through its virtual destructor) when drop_ref takes
// the count to 0. Objects whose count never rose are deleted by their creator.
// Every counted object lives on the SWF heap, with or without a hint.
class ref_counted {
public:
    ref_counted() = default;
    ref_counted(const ref_counted&) = delete;
    ref_counted& operator=(const ref_counted&) = delete;
    virtual ~ref_counted()
    {
        if (m_weak_proxy) {
            m_weak_proxy->notify_object_died();
            m_weak_proxy->drop_ref();
        }
    }

    void add_ref() const { ++m_ref_count; }
    void drop_ref() const
    {
        if (--m_ref_count == 0)
            delete this;
    }
    int get_ref_count() const { return m_ref_count; }

    // The object's proxy, made on first use with the object's own reference.
    weak_proxy* get_weak_proxy() const
    {
        if (!m_weak_proxy) {
            m_weak_proxy = new (swf::MEMHINT_DEFAULT) weak_proxy();
            m_weak_proxy->add_ref();
        }
        return m_weak_proxy;
    }
    bool has_weak_proxy() const { return m_weak_proxy != nullptr; }

    static void* operator new(std::size_t size) { return swf_alloc_checked(size); }
    static void* operator new(std::size_t size, swf::MemHint hint) { return swf_alloc_checked(size, hint); }
    static void* operator new(std::size_t, void* where) { return where; }
    static void operator delete(void* block) { swf_free(block); }
    static void operator delete(void* block, swf::MemHint) { swf_free(block); }
    static void operator delete(void*, void*) {}

private:
    mutable int m_ref_count = 0;
    mutable weak_proxy* m_weak_proxy = nullptr;
};

} // namespace swfrt
