#pragma once
// Ordered release of lazily created singletons at shut-down. A singleton T
// keeps its instance in a function-static owning holder returned by
// T::GetInstance() (a std::unique_ptr<T>&, filled on the first call only),
// and its constructor creates a TDestructor<T> for itself:
//
//     std::unique_ptr<CFoo>& CFoo::GetInstance()
//     {
//         static std::unique_ptr<CFoo> the_foo(new CFoo);
//         return the_foo;
//     }
//     CFoo::CFoo() { new TDestructor<CFoo>(this, 1); }  // the manager owns it
//
// The shell calls CDestructionManager::GetInstance()->DestroyObjects(),
// which destroys the registered singletons, highest priority first.
#include <memory>
#include <vector>

class CDestructor {
public:
    // Registers the record with the manager, which owns it from then on.
    explicit CDestructor(int priority);
    virtual ~CDestructor() = default;
    CDestructor(const CDestructor&) = delete;
    CDestructor& operator=(const CDestructor&) = delete;

    virtual void Destroy() = 0;
    int GetPriority() const { return m_iPriority; }

private:
    int m_iPriority;
};

inline bool operator>(const CDestructor& a, const CDestructor& b)
{
    return a.GetPriority() > b.GetPriority();
}

// Orders pointers by their objects, greatest first.
template <class T>
struct greater_ptr {
    bool operator()(const T* a, const T* b) const { return *a > *b; }
};

class CDestructionManager {
public:
    using Holder = std::unique_ptr<CDestructionManager>;

    // The owning holder; the manager is created on the first call and
    // deleted, with every record, at process exit.
    static Holder& GetInstance();

    ~CDestructionManager();
    CDestructionManager(const CDestructionManager&) = delete;
    CDestructionManager& operator=(const CDestructionManager&) = delete;

    // Sorts the records by priority, highest first (equal priorities in no
    // defined order), and calls each Destroy(). Records appended by a
    // Destroy() are reached too. The records stay registered.
    void DestroyObjects();

    void Register(CDestructor* record);
    std::size_t GetCount() const { return m_vDestructors.size(); }

private:
    CDestructionManager() = default;

    std::vector<CDestructor*> m_vDestructors;
};

template <class T>
class TDestructor : public CDestructor {
public:
    TDestructor(T* instance, int priority) : CDestructor(priority), m_pInstance(instance) {}

    // Empties T's holder, deleting the instance it owns.
    void Destroy() override { T::GetInstance().reset(); }

    T* GetInstancePointer() const { return m_pInstance; }

private:
    T* m_pInstance;
};
