// The live lists the game logic walks: removal and appending while a walk is
// under way, nested walks, and who keeps an object alive.
#include "platform/core/list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Item : plat::ListNode {
    explicit Item(int i) : id(i) {}
    ~Item() {
        if (onDestroy) onDestroy();
    }
    int id;
    std::function<void()> onDestroy;
};

using List = plat::TList<Item>;

std::vector<int> Ids(const List& list) {
    std::vector<int> out;
    for (const List::Ptr& p : list.Snapshot()) out.push_back(p->id);
    return out;
}

// A list of items 1..n that only the list holds; the fixture keeps weak
// references to tell when an item is freed.
class ListTest : public ::testing::Test {
protected:
    void Fill(int n) {
        for (int i = 1; i <= n; ++i) Append(i);
    }
    void Append(int id) { Append(list, id); }
    void Append(List& to, int id) {
        auto p = std::make_shared<Item>(id);
        Weak(id) = p;
        to.Add(p);
    }
    std::weak_ptr<Item>& Weak(int id) {
        if (made.size() <= static_cast<size_t>(id)) made.resize(static_cast<size_t>(id) + 1);
        return made[static_cast<size_t>(id)];
    }
    List::Ptr Get(int id) { return Weak(id).lock(); }
    bool Alive(int id) { return !Weak(id).expired(); }

    std::vector<std::weak_ptr<Item>> made;
    List list;
};

// What the walk does when it reaches an item.
enum class Act { RemoveSelf, Remove, RemoveTwice, Append, Clear };

struct Step {
    int at;   // id of the item being visited
    Act act;
    int arg;  // id to remove or append
};

struct WalkCase {
    const char* name;
    std::vector<Step> steps;
    std::vector<int> visited;
    std::vector<int> after;
};

const WalkCase kWalkCases[] = {
    {"remove self", {{2, Act::RemoveSelf, 0}}, {1, 2, 3, 4}, {1, 3, 4}},
    {"remove a later item", {{1, Act::Remove, 3}}, {1, 2, 4}, {1, 2, 4}},
    {"remove an earlier item", {{3, Act::Remove, 1}}, {1, 2, 3, 4}, {2, 3, 4}},
    {"remove last then first", {{4, Act::RemoveSelf, 0}, {4, Act::Remove, 1}}, {1, 2, 3, 4}, {2, 3}},
    {"remove every item from the first", {{1, Act::Remove, 1}, {1, Act::Remove, 2}, {1, Act::Remove, 3}, {1, Act::Remove, 4}},
     {1}, {}},
    {"append", {{2, Act::Append, 5}}, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
    {"append from an appended item", {{2, Act::Append, 5}, {5, Act::Append, 6}}, {1, 2, 3, 4, 5, 6},
     {1, 2, 3, 4, 5, 6}},
    {"remove self and append", {{1, Act::RemoveSelf, 0}, {1, Act::Append, 5}}, {1, 2, 3, 4, 5}, {2, 3, 4, 5}},
    {"append then remove before its visit", {{1, Act::Append, 5}, {2, Act::Remove, 5}}, {1, 2, 3, 4}, {1, 2, 3, 4}},
    {"remove twice", {{2, Act::RemoveTwice, 3}}, {1, 2, 4}, {1, 2, 4}},
    {"remove self twice", {{4, Act::RemoveTwice, 4}}, {1, 2, 3, 4}, {1, 2, 3}},
    {"clear", {{2, Act::Clear, 0}}, {1, 2}, {}},
    {"clear then append", {{2, Act::Clear, 0}, {2, Act::Append, 7}}, {1, 2, 7}, {7}},
};

// Both walks: the one that holds each object for its visit, and the one
// that hands out the objects themselves.
TEST_F(ListTest, ChangesDuringAWalk) {
    for (const bool byObject : {false, true})
    for (const WalkCase& c : kWalkCases) {
        SCOPED_TRACE(std::string(c.name) + (byObject ? ", by object" : ", by pointer"));
        list.Clear();
        list.Collect();
        made.clear();
        Fill(4);

        std::vector<int> visited;
        auto visit = [&](Item& it) {
            visited.push_back(it.id);
            for (const Step& s : c.steps) {
                if (s.at != it.id) continue;
                switch (s.act) {
                case Act::RemoveSelf:
                    EXPECT_TRUE(list.Remove(&it));
                    EXPECT_FALSE(it.InList());
                    EXPECT_TRUE(Alive(it.id)) << "the visited item freed during its visit";
                    break;
                case Act::Remove:
                    EXPECT_TRUE(list.Remove(Get(s.arg)));
                    EXPECT_TRUE(Alive(s.arg)) << "item " << s.arg << " freed during the walk";
                    break;
                case Act::RemoveTwice:
                    EXPECT_TRUE(list.Remove(Get(s.arg)));
                    EXPECT_FALSE(list.Remove(Get(s.arg)));
                    EXPECT_TRUE(Alive(s.arg)) << "item " << s.arg << " freed during the walk";
                    break;
                case Act::Append:
                    Append(s.arg);
                    break;
                case Act::Clear:
                    list.Clear();
                    EXPECT_TRUE(list.Empty());
                    EXPECT_TRUE(Alive(it.id)) << "the visited item freed during its visit";
                    break;
                }
            }
            // Still readable after whatever the visit did.
            EXPECT_GT(it.id, 0);
        };
        if (byObject)
            list.ForEachObject(visit);
        else
            list.ForEach([&](const List::Ptr& p) { visit(*p); });

        EXPECT_EQ(visited, c.visited);
        EXPECT_EQ(Ids(list), c.after);
        EXPECT_EQ(list.Count(), c.after.size());
        // Once the walk is over, what was removed is gone and nothing else is.
        for (size_t id = 1; id < made.size(); ++id) {
            const bool kept = std::find(c.after.begin(), c.after.end(), int(id)) != c.after.end();
            EXPECT_EQ(Alive(int(id)), kept) << "item " << id;
            if (kept) {
                EXPECT_TRUE(list.Contains(Get(int(id)).get())) << "item " << id;
            }
        }
    }
}

// A walk inside a walk: the inner one must not close the gaps the outer one
// left, removals keep the objects alive until the outer walk ends, and the
// outer walk skips what the inner one removed and visits what it appended.
TEST_F(ListTest, NestedWalkWithRemovalInside) {
    Fill(4);
    std::vector<int> outer, inner;
    list.ForEach([&](const List::Ptr& p) {
        outer.push_back(p->id);
        if (p->id == 1) list.Remove(p);
        if (p->id != 2) return;
        list.ForEach([&](const List::Ptr& q) {
            inner.push_back(q->id);
            if (q->id == 2) {
                list.Remove(q);
                list.Remove(Get(4));
            }
            if (q->id == 3) Append(5);
        });
        for (int id : {1, 2, 4}) EXPECT_TRUE(Alive(id)) << "item " << id << " freed inside the walk";
        EXPECT_EQ(Ids(list), (std::vector<int>{3, 5}));
    });
    EXPECT_EQ(inner, (std::vector<int>{2, 3, 5}));
    EXPECT_EQ(outer, (std::vector<int>{1, 2, 3, 5}));
    EXPECT_EQ(Ids(list), (std::vector<int>{3, 5}));
    for (int id : {1, 2, 4}) EXPECT_FALSE(Alive(id)) << "item " << id;
}

// Removal outside a walk: twice is harmless, foreign or null objects are
// refused, and the list lets go of the object at Collect or at the next walk.
TEST_F(ListTest, RemoveOutsideAWalk) {
    Fill(4);
    EXPECT_TRUE(list.Remove(Get(2)));
    EXPECT_FALSE(list.Remove(Get(2)));
    EXPECT_FALSE(list.Remove(static_cast<Item*>(nullptr)));
    EXPECT_FALSE(list.Remove(List::Ptr()));
    auto stranger = std::make_shared<Item>(99);
    EXPECT_FALSE(list.Remove(stranger));
    EXPECT_EQ(list.Count(), 3u);
    EXPECT_EQ(Ids(list), (std::vector<int>{1, 3, 4}));

    list.Collect();
    EXPECT_FALSE(Alive(2));

    EXPECT_TRUE(list.Remove(Get(3)));
    list.ForEach([](const List::Ptr&) {});
    EXPECT_FALSE(Alive(3));
    EXPECT_EQ(Ids(list), (std::vector<int>{1, 4}));
}

// Another holder keeps a removed object alive however the list settles.
TEST_F(ListTest, RemovalNeverFreesAHeldObject) {
    Fill(3);
    List::Ptr held = Get(2);
    list.ForEach([&](const List::Ptr& p) {
        if (p->id == 1) list.Remove(held);
    });
    list.Collect();
    EXPECT_TRUE(Alive(2));
    EXPECT_EQ(held->id, 2);
    EXPECT_FALSE(held->InList());
    EXPECT_FALSE(list.Contains(held.get()));
    held.reset();
    EXPECT_FALSE(Alive(2));
}

// Clearing and destroying a list free everything nobody else holds.
TEST_F(ListTest, ClearAndDestructionFreeTheObjects) {
    Fill(3);
    List::Ptr held = Get(3);
    list.Clear();
    list.Collect();
    EXPECT_TRUE(list.Empty());
    EXPECT_FALSE(Alive(1));
    EXPECT_FALSE(Alive(2));
    EXPECT_TRUE(Alive(3));
    EXPECT_FALSE(held->InList());

    {
        List local;
        Append(local, 10);
        Append(local, 11);
        local.Remove(Get(11));
    }
    EXPECT_FALSE(Alive(10));
    EXPECT_FALSE(Alive(11));
}

// After gaps are closed the order stands and every item can still be found.
TEST_F(ListTest, OrderPreservedAfterCompaction) {
    Fill(10);
    for (int id = 2; id <= 10; id += 2) list.Remove(Get(id));
    std::vector<int> visited;
    list.ForEach([&](const List::Ptr& p) { visited.push_back(p->id); });
    EXPECT_EQ(visited, (std::vector<int>{1, 3, 5, 7, 9}));

    EXPECT_TRUE(list.Remove(Get(7)));
    Append(11);
    EXPECT_EQ(Ids(list), (std::vector<int>{1, 3, 5, 9, 11}));
    list.Collect();
    EXPECT_EQ(list.First()->id, 1);
    EXPECT_EQ(list.Last()->id, 11);

    // Each removal after compaction must hit the right item.
    EXPECT_TRUE(list.Remove(Get(9)));
    EXPECT_EQ(Ids(list), (std::vector<int>{1, 3, 5, 11}));
    EXPECT_TRUE(list.Remove(Get(1)));
    EXPECT_EQ(Ids(list), (std::vector<int>{3, 5, 11}));
    list.ForEach([&](const List::Ptr& p) {
        if (p->id == 3) list.Remove(Get(11));
    });
    EXPECT_TRUE(list.Remove(Get(5)));
    EXPECT_EQ(Ids(list), (std::vector<int>{3}));
    EXPECT_EQ(list.First(), list.Last());
    EXPECT_EQ(list.Count(), 1u);
}

// Adding to another list moves the object; the move keeps it alive.
TEST_F(ListTest, MovingBetweenLists) {
    List other;
    Fill(3);
    Append(other, 9);

    other.Add(Get(2));
    EXPECT_EQ(Ids(list), (std::vector<int>{1, 3}));
    EXPECT_EQ(Ids(other), (std::vector<int>{9, 2}));
    EXPECT_FALSE(list.Contains(Get(2).get()));
    EXPECT_TRUE(other.Contains(Get(2).get()));
    EXPECT_FALSE(list.Remove(Get(2)));
    other.Add(Get(9));  // already there: stays in place, no second entry
    EXPECT_EQ(Ids(other), (std::vector<int>{9, 2}));
    other.Add(nullptr);
    EXPECT_EQ(other.Count(), 2u);

    // Moving during a walk: the moved-away later item is not visited.
    std::vector<int> visited;
    list.ForEach([&](const List::Ptr& p) {
        visited.push_back(p->id);
        other.Add(p);
        other.Add(Get(3));
    });
    list.Collect();
    EXPECT_EQ(visited, (std::vector<int>{1}));
    EXPECT_TRUE(list.Empty());
    EXPECT_EQ(Ids(other), (std::vector<int>{9, 2, 1, 3}));
    for (int id : {1, 2, 3, 9}) EXPECT_TRUE(Alive(id)) << "item " << id;

    other.Clear();
    other.Collect();
    for (int id : {1, 2, 3, 9}) EXPECT_FALSE(Alive(id)) << "item " << id;
}

// An object freed when a walk ends may itself change the list.
TEST_F(ListTest, DestructorMayChangeTheList) {
    Fill(3);
    Get(1)->onDestroy = [this] {
        list.Remove(Get(3));
        Append(7);
    };
    list.ForEach([&](const List::Ptr& p) {
        if (p->id == 1) list.Remove(p);
    });
    EXPECT_FALSE(Alive(1));
    EXPECT_EQ(Ids(list), (std::vector<int>{2, 7}));
    list.Collect();
    EXPECT_FALSE(Alive(3));
    EXPECT_TRUE(Alive(7));
}

}  // namespace
