#include "model/CDBCDataElementManager.h"
#include "model/ElementPool.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Counts the living instances, so that a slot taken twice or a destructor left out shows.
struct Counted {
    static inline int living = 0;
    explicit Counted(int v) : value(v), text("element number " + std::to_string(v)) { ++living; }
    ~Counted() { --living; }
    int value;
    std::string text; // long enough to live on the heap: a leak shows under the sanitizer
};

// Enough elements for the blocks to pass the size that is mapped on its own.
constexpr int kMany = 40000;

TEST(ElementPool, ElementsStayWhereTheyAreAcrossBlocksAndFreedSlotsAreTakenAgain)
{
    {
        ElementPool<Counted> pool;
        std::vector<Counted*> elements;
        for (int i = 0; i < kMany; ++i)
            elements.push_back(pool.Create(i));
        EXPECT_EQ(Counted::living, kMany);
        EXPECT_EQ(std::set<Counted*>(elements.begin(), elements.end()).size(), size_t(kMany));
        for (int i = 0; i < kMany; ++i) {
            ASSERT_EQ(elements[size_t(i)]->value, i);
            ASSERT_EQ(reinterpret_cast<uintptr_t>(elements[size_t(i)]) % alignof(Counted), 0u);
        }

        // Every other one destroyed: the next ones made take exactly those slots.
        std::set<Counted*> freed;
        for (int i = 0; i < kMany; i += 2) {
            freed.insert(elements[size_t(i)]);
            pool.Destroy(elements[size_t(i)]);
        }
        EXPECT_EQ(Counted::living, kMany / 2);
        std::set<Counted*> reused;
        for (int i = 0; i < kMany / 2; ++i)
            reused.insert(pool.Create(-i));
        EXPECT_EQ(reused, freed);
        for (int i = 1; i < kMany; i += 2)
            ASSERT_EQ(elements[size_t(i)]->value, i) << "an element kept was overwritten";

        for (Counted* element : reused)
            pool.Destroy(element);
        for (int i = 1; i < kMany; i += 2)
            pool.Destroy(elements[size_t(i)]);
        EXPECT_EQ(Counted::living, 0);
        pool.ReleaseAll();
        // Usable again after its blocks were given back.
        Counted* again = pool.Create(7);
        EXPECT_EQ(again->value, 7);
        pool.Destroy(again);
    }
    EXPECT_EQ(Counted::living, 0);
}

TEST(ElementPool, DestroyingAllAtOnceRunsEveryDestructorAndLeavesThePoolUsable)
{
    ElementPool<Counted> pool;
    std::vector<Counted*> living;
    for (int i = 0; i < kMany; ++i)
        living.push_back(pool.Create(i));
    pool.Destroy(living[5]); // a freed slot among the living ones
    living.erase(living.begin() + 5);
    pool.DestroyAll(living);
    EXPECT_EQ(Counted::living, 0);
    Counted* again = pool.Create(1);
    EXPECT_EQ(again->value, 1);
    pool.Destroy(again);
    EXPECT_EQ(Counted::living, 0);
}

TEST(ElementPool, ManagerSignalsOutliveOtherDeletionsAndAClearLeavesItUsable)
{
    CDBCDataElementManager manager;
    CMSGData* message = manager.CreateMessage();
    for (int i = 0; i < kMany; ++i) {
        CSIGData* signal = manager.CreateSignal(MUX_PLAIN);
        signal->m_name = "Signal_with_a_long_name_" + std::to_string(i);
        manager.SetRelation(message, signal, 1);
    }
    // Deleting from the middle renumbers the rest and keeps their contents.
    for (int i = 0; i < 100; ++i)
        manager.DeleteElement(manager.m_signals[1000]);
    ASSERT_EQ(manager.m_signals.size(), size_t(kMany - 100));
    EXPECT_EQ(manager.m_signals[1000]->m_name, "Signal_with_a_long_name_1100");
    EXPECT_EQ(manager.m_signals[1000]->GetIndex(), 1000);
    CSIGData* added = manager.CreateSignal(MUX_SWITCH);
    EXPECT_EQ(added->GetIndex(), kMany - 100);
    EXPECT_EQ(added->m_name, CSIGData(MUX_SWITCH).m_name) << "a reused slot holds a new signal";

    manager.Clear();
    EXPECT_TRUE(manager.m_signals.empty());
    CSIGData* fresh = manager.CreateSignal(MUX_PLAIN);
    EXPECT_EQ(fresh->GetIndex(), 0);
}

} // namespace
