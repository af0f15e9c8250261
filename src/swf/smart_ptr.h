#pragma once
// Counted holders: smart_ptr owns one reference of its object; weak_ptr and
// smart_ptr_proxy own one reference of the object's weak proxy only.
#include "swf/ref_counted.h"

namespace swfrt {

template <class T>
class smart_ptr {
public:
    smart_ptr() = default;
    smart_ptr(T* object) : m_object(object)
    {
        if (m_object)
            m_object->add_ref();
    }
    smart_ptr(const smart_ptr& other) : smart_ptr(other.m_object) {}
    template <class U>
    smart_ptr(const smart_ptr<U>& other) : smart_ptr(other.get_ptr())
    {
    }
    ~smart_ptr()
    {
        if (m_object)
            m_object->drop_ref();
    }

    smart_ptr& operator=(const smart_ptr& other)
    {
        set_ref(other.m_object);
        return *this;
    }
    smart_ptr& operator=(T* object)
    {
        set_ref(object);
        return *this;
    }
    // The new object gains its reference before the old one loses its own,
    // so assigning the held object never lets its count pass through 0.
    void set_ref(T* object)
    {
        if (object == m_object)
            return;
        if (object)
            object->add_ref();
        T* old = m_object;
        m_object = object;
        if (old)
            old->drop_ref();
    }

    T* get_ptr() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    operator T*() const { return m_object; }

    bool operator==(const smart_ptr& other) const { return m_object == other.m_object; }
    bool operator==(const T* object) const { return m_object == object; }

private:
    T* m_object = nullptr;
};

template <class T>
class weak_ptr {
public:
    weak_ptr() = default;
    weak_ptr(T* object) { operator=(object); }
    weak_ptr(const smart_ptr<T>& object) { operator=(object.get_ptr()); }
    weak_ptr(const weak_ptr& other) : m_proxy(other.m_proxy), m_object(other.m_object)
    {
        if (m_proxy)
            m_proxy->add_ref();
    }
    ~weak_ptr()
    {
        if (m_proxy)
            m_proxy->drop_ref();
    }

    weak_ptr& operator=(const weak_ptr& other)
    {
        if (&other == this)
            return *this;
        if (other.m_proxy)
            other.m_proxy->add_ref();
        if (m_proxy)
            m_proxy->drop_ref();
        m_proxy = other.m_proxy;
        m_object = other.m_object;
        return *this;
    }
    weak_ptr& operator=(const smart_ptr<T>& object) { return operator=(object.get_ptr()); }
    weak_ptr& operator=(T* object)
    {
        m_object = object;
        weak_proxy* proxy = object ? object->get_weak_proxy() : nullptr;
        if (proxy != m_proxy) {
            if (proxy)
                proxy->add_ref();
            if (m_proxy)
                m_proxy->drop_ref();
            m_proxy = proxy;
        }
        return *this;
    }

    // The object, or null once it has died (the pointer then clears itself).
    T* get_ptr() const
    {
        check_proxy();
        return m_object;
    }
    T* operator->() const { return get_ptr(); }
    operator T*() const { return get_ptr(); }

    // Clears the pointer when its object has died.
    void check_proxy() const
    {
        if (m_proxy && !m_proxy->is_alive()) {
            m_proxy->drop_ref();
            m_proxy = nullptr;
            m_object = nullptr;
        }
    }

    bool operator==(const T* object) const { return get_ptr() == object; }
    bool operator==(const weak_ptr& other) const { return get_ptr() == other.get_ptr(); }

    weak_proxy* get_proxy() const { return m_proxy; }

private:
    mutable weak_proxy* m_proxy = nullptr;
    mutable T* m_object = nullptr;
};

// Holds one reference of a proxy (the weak half kept apart from its object).
class smart_ptr_proxy {
public:
    smart_ptr_proxy() = default;
    smart_ptr_proxy(weak_proxy* proxy) { operator=(proxy); }
    smart_ptr_proxy(const smart_ptr_proxy& other) { operator=(other.m_proxy); }
    ~smart_ptr_proxy()
    {
        if (m_proxy)
            m_proxy->drop_ref();
    }
    smart_ptr_proxy& operator=(const smart_ptr_proxy& other) { return operator=(other.m_proxy); }
    smart_ptr_proxy& operator=(weak_proxy* proxy)
    {
        if (proxy == m_proxy)
            return *this;
        if (proxy)
            proxy->add_ref();
        if (m_proxy)
            m_proxy->drop_ref();
        m_proxy = proxy;
        return *this;
    }
    weak_proxy* get_ptr() const { return m_proxy; }
    bool is_alive() const { return m_proxy && m_proxy->is_alive(); }

private:
    weak_proxy* m_proxy = nullptr;
};

} // namespace swfrt
