#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "baselib/DestructionManager.h"

namespace {

std::vector<int>& Log()
{
    static std::vector<int> log;
    return log;
}

// A lazily created singleton registered with priority P.
template <int P, int Tag = 0>
class CSingleton {
public:
    static std::unique_ptr<CSingleton>& GetInstance()
    {
        static std::unique_ptr<CSingleton> the_instance(new CSingleton);
        return the_instance;
    }
    ~CSingleton() { Log().push_back(P); }

private:
    CSingleton() { new TDestructor<CSingleton>(this, P); }
};

// Registers a further singleton while it is being destroyed.
class CLateRegistrar {
public:
    static std::unique_ptr<CLateRegistrar>& GetInstance()
    {
        static std::unique_ptr<CLateRegistrar> the_instance(new CLateRegistrar);
        return the_instance;
    }
    ~CLateRegistrar()
    {
        Log().push_back(2);
        CSingleton<0, 9>::GetInstance();
    }

private:
    CLateRegistrar() { new TDestructor<CLateRegistrar>(this, 2); }
};

TEST(DestructionManager, DestroysHighestPriorityFirst)
{
    CDestructionManager::Holder& holder = CDestructionManager::GetInstance();
    EXPECT_EQ(&CDestructionManager::GetInstance(), &holder);
    ASSERT_TRUE(holder);
    std::size_t before = holder->GetCount();
    Log().clear();

    // Registration orders 1, 5, 3 and 3, 1, 5.
    CSingleton<1>::GetInstance();
    CSingleton<5>::GetInstance();
    CSingleton<3>::GetInstance();
    CSingleton<3, 1>::GetInstance();
    CSingleton<1, 1>::GetInstance();
    CSingleton<5, 1>::GetInstance();
    CLateRegistrar::GetInstance();
    EXPECT_EQ(holder->GetCount(), before + 7);

    holder->DestroyObjects();
    EXPECT_EQ(Log(), (std::vector<int>{5, 5, 3, 3, 2, 1, 1, 0}));
    EXPECT_FALSE(CSingleton<5>::GetInstance());
    EXPECT_FALSE((CSingleton<1, 1>::GetInstance()));
    EXPECT_FALSE(CLateRegistrar::GetInstance());
    // The late record was reached in the same walk; records stay registered.
    EXPECT_FALSE((CSingleton<0, 9>::GetInstance()));
    EXPECT_EQ(holder->GetCount(), before + 8);

    // A second walk finds only empty holders.
    Log().clear();
    holder->DestroyObjects();
    EXPECT_TRUE(Log().empty());
}

} // namespace
