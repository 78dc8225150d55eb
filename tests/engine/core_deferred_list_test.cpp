// The list that the action, timer and listener lists are built on: changes
// made while it is walked.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/DeferredList.h"

using namespace eng;

namespace {

using Ints = std::vector<int>;

// This reads through forEach, which inside a walk leaves out removed elements and includes waiting
// additions, so it gives the logical contents at any moment.
Ints contents(const DeferredList<int>& list) {
    Ints out;
    list.forEach([&](int v) { out.push_back(v); });
    return out;
}

// The result points at the list's own element, or is null when nothing matches. That matters
// because remove() and isRemoved() take the element itself by reference, not an equal value.
int* find(DeferredList<int>& list, int value) {
    return list.findIf([&](int v) { return v == value; });
}

// A value that is not in the list is passed over quietly, so the cases below can call this without
// checking first.
void removeValue(DeferredList<int>& list, int value) {
    if (int* p = find(list, value)) list.remove(*p);
}

TEST(DeferredListTest, ChangesDuringAWalk) {
    struct Case {
        const char* name;
        int at;  // the element whose visit makes the change
        // The int is a reference to the element being visited, not a copy, so a change can hand it
        // straight to remove().
        std::function<void(DeferredList<int>&, int& visited)> change;
        // A value is recorded before the change runs, so an element that removes itself still
        // appears here.
        Ints visited;
        Ints after;
        size_t sizeDuring;  // right after the change
    };
    // Each case starts from 1, 2, 3, 4 and makes its change at one element. For "remove one
    // already visited", the change comes at 3 and takes out 1: the walk still sees all four, the
    // size drops to 3 at once, and 2, 3, 4 remain.
    const std::vector<Case> cases = {
        {"add: not visited by this walk, joins at the end", 2,
         [](DeferredList<int>& l, int&) { l.add(9); }, {1, 2, 3, 4}, {1, 2, 3, 4, 9}, 5},
        {"remove self", 2, [](DeferredList<int>& l, int& self) { l.remove(self); }, {1, 2, 3, 4}, {1, 3, 4}, 3},
        {"remove one not yet visited: never visited", 2,
         [](DeferredList<int>& l, int&) { removeValue(l, 3); }, {1, 2, 4}, {1, 2, 4}, 3},
        {"remove one already visited", 3, [](DeferredList<int>& l, int&) { removeValue(l, 1); },
         {1, 2, 3, 4}, {2, 3, 4}, 3},
        {"remove the last: the walk ends early", 2, [](DeferredList<int>& l, int&) { removeValue(l, 4); },
         {1, 2, 3}, {1, 2, 3}, 3},
        {"clear, then add", 2,
         [](DeferredList<int>& l, int&) {
             // Clearing at 2 drops 3 and 4 before they are reached, so the walk has seen 1 and 2.
             // The 7 added next waits for the walk to end but already counts, which makes the size
             // 1.
             l.clear();
             l.add(7);
         },
         {1, 2}, {7}, 1},
        {"remove and add the same value again: the new one goes to the end", 2,
         [](DeferredList<int>& l, int&) {
             // The removed 3 and the new 3 are separate elements. The old one is skipped and the
             // new one waits, so this walk meets neither, while the size goes 4, 3, 4.
             removeValue(l, 3);
             l.add(3);
         },
         {1, 2, 4}, {1, 2, 4, 3}, 4},
        {"add, then remove what was added", 2,
         [](DeferredList<int>& l, int&) {
             // An element that is still waiting must already be found and removable. The size goes
             // 4, 5, 4 and the 9 never joins.
             l.add(9);
             removeValue(l, 9);
         },
         {1, 2, 3, 4}, {1, 2, 3, 4}, 4},
        {"remove one twice", 2,
         [](DeferredList<int>& l, int& self) {
             // The second call meets an element already marked as removed and must change nothing:
             // the size goes from 4 to 3, not to 2.
             l.remove(self);
             l.remove(self);
         },
         {1, 2, 3, 4}, {1, 3, 4}, 3},
        {"remove everything but self", 1, [](DeferredList<int>& l, int&) { l.removeIf([](int v) { return v != 1; }); },
         {1}, {1}, 1},
    };
    for (const Case& c : cases) {
        DeferredList<int> list;
        for (int v : {1, 2, 3, 4}) list.add(v);
        Ints visited;
        size_t sizeDuring = 0;
        for (int& v : list.walk()) {
            visited.push_back(v);
            if (v != c.at) continue;
            c.change(list, v);
            // The size is read while the walk is still running, so it shows that the count follows
            // a change at once even though the elements settle later.
            sizeDuring = list.size();
            EXPECT_TRUE(list.isWalking()) << c.name;
        }
        EXPECT_EQ(visited, c.visited) << c.name;
        EXPECT_EQ(sizeDuring, c.sizeDuring) << c.name;
        EXPECT_EQ(contents(list), c.after) << c.name;
        EXPECT_EQ(list.size(), c.after.size()) << c.name;
        EXPECT_FALSE(list.isWalking()) << c.name;
    }
}

TEST(DeferredListTest, LookupsDuringAWalkSeeWaitingElementsAndSkipRemovedOnes) {
    DeferredList<int> list;
    for (int v : {1, 2, 3}) list.add(v);
    for (int& v : list.walk()) {
        // All the changes are made at 1, the first element, so 2 is still ahead of the walk when
        // it is removed.
        if (v != 1) continue;
        list.add(5);
        removeValue(list, 2);
        EXPECT_EQ(contents(list), (Ints{1, 3, 5}));
        EXPECT_EQ(find(list, 2), nullptr);
        // This is an ASSERT because the next line dereferences the same lookup, and a null there
        // would crash the test instead of failing it.
        ASSERT_NE(find(list, 5), nullptr);
        EXPECT_FALSE(list.isRemoved(*find(list, 5)));
        EXPECT_FALSE(list.isRemoved(v));
        list.remove(v);
        EXPECT_TRUE(list.isRemoved(v));  // the reference stays good until the walk ends
        EXPECT_EQ(v, 1);
    }
    // With the walk over, 1 and 2 are really gone and the waiting 5 has joined behind 3.
    EXPECT_EQ(contents(list), (Ints{3, 5}));
}

TEST(DeferredListTest, NestedWalksSettleOnlyWhenTheOutermostEnds) {
    DeferredList<int> list;
    for (int v : {1, 2, 3, 4}) list.add(v);
    std::vector<std::string> seen;
    for (int& outer : list.walk()) {
        seen.push_back("out" + std::to_string(outer));
        if (outer != 2) continue;
        for (int& inner : list.walk()) {
            seen.push_back("in" + std::to_string(inner));
            if (inner == 1) removeValue(list, 3);  // ahead of both walks
            // The 8 stays out of reach until the outermost walk ends. Even the "again" walk, which
            // starts after this addition, does not visit it.
            if (inner == 4) list.add(8);
        }
        // The inner walk ended, the outer still runs: nothing has moved yet.
        EXPECT_TRUE(list.isWalking());
        for (int& again : list.walk()) seen.push_back("again" + std::to_string(again));
    }
    // The 3 is missing from all three walks: it was removed at "in1", while the outer walk was
    // still standing at 2.
    EXPECT_EQ(seen, (std::vector<std::string>{"out1", "out2", "in1", "in2", "in4", "again1", "again2", "again4",
                                              "out4"}));
    EXPECT_EQ(contents(list), (Ints{1, 2, 4, 8}));
}

TEST(DeferredListTest, ChangesOutsideAWalkTakeEffectAtOnce) {
    DeferredList<int> list;
    for (int v : {1, 2, 3}) list.add(v);
    removeValue(list, 2);
    list.add(4);
    EXPECT_EQ(contents(list), (Ints{1, 3, 4}));
    // removeIf returns how many elements it removed: from 1, 3, 4 it takes 3 and 4.
    EXPECT_EQ(list.removeIf([](int v) { return v > 2; }), 2u);
    EXPECT_EQ(contents(list), (Ints{1}));
    list.clear();
    EXPECT_TRUE(list.empty());
    Ints visited;
    for (int& v : list.walk()) visited.push_back(v);
    EXPECT_TRUE(visited.empty());
}

// Just the number is compared, so pairs with the same number count as equals and the letter shows
// in which order they were placed.
struct ByKey {
    bool operator()(const std::pair<int, char>& a, const std::pair<int, char>& b) const { return a.first < b.first; }
};

TEST(DeferredListTest, AnOrderedListPlacesAdditionsAfterTheirEqualsAlsoWhenTheyWaited) {
    DeferredList<std::pair<int, char>, ByKey> list;
    // The 1 goes before the 2 already there, and c goes behind its equal a, so the walk starts
    // over b, a, c.
    list.add({2, 'a'});
    list.add({1, 'b'});
    list.add({2, 'c'});
    std::string during;
    for (auto& e : list.walk()) {
        during += e.second;
        if (e.second == 'b') {
            list.add({1, 'd'});  // after b, before a
            list.add({0, 'e'});
            list.add({2, 'f'});
        }
    }
    // Although d sorts between b and a, the walk does not meet it: additions wait even when their
    // place lies ahead.
    EXPECT_EQ(during, "bac");
    std::string after;
    list.forEach([&](const auto& e) { after += e.second; });
    // Sorted by number with equals in order of arrival: 0 gives e, 1 gives b and d, 2 gives a, c
    // and f.
    EXPECT_EQ(after, "ebdacf");
}

// An element whose destruction changes the list, as a listener's call-back
// holding the last reference to a node does.
struct Noisy {
    int id = 0;
    std::function<void()> onDestroy;
    Noisy() = default;
    Noisy(int i, std::function<void()> f) : id(i), onDestroy(std::move(f)) {}
    // The source's call-back is cleared by hand because a moved-from std::function may still hold
    // something, and the emptied source must not fire when it is destroyed.
    Noisy(Noisy&& o) noexcept : id(o.id), onDestroy(std::move(o.onDestroy)) { o.onDestroy = nullptr; }
    // Being overwritten ends the old element's life just as its destructor would, so its call-back
    // fires before the new contents move in.
    Noisy& operator=(Noisy&& o) noexcept {
        if (this == &o) return *this;
        fire();
        id = o.id;
        onDestroy = std::move(o.onDestroy);
        o.onDestroy = nullptr;
        return *this;
    }
    ~Noisy() { fire(); }
    // The call-back is moved to a local and the member emptied before the call. It therefore runs
    // at most once, and stays alive while it runs even if it makes the list move or destroy this
    // element.
    void fire() {
        auto f = std::move(onDestroy);
        onDestroy = nullptr;
        if (f) f();
    }
};

TEST(DeferredListTest, AnElementWhoseDestructorChangesTheListIsSweptSafely) {
    std::vector<int> destroyed;  // outlives the list: what is left in it is destroyed last
    DeferredList<Noisy> list;
    auto ids = [&] {
        std::vector<int> out;
        list.forEach([&](const Noisy& n) { out.push_back(n.id); });
        return out;
    };
    // 1's destruction removes 3 and adds 5; 3's destruction adds 6.
    list.add(Noisy(1, [&] {
        destroyed.push_back(1);
        if (Noisy* three = list.findIf([](const Noisy& n) { return n.id == 3; })) list.remove(*three);
        // The temporary is moved into the list and its own destruction stays silent, since moving
        // clears the source. Otherwise 5 would be reported as destroyed right here.
        list.add(Noisy(5, [&] { destroyed.push_back(5); }));
    }));
    list.add(Noisy(2, [&] { destroyed.push_back(2); }));
    list.add(Noisy(3, [&] {
        destroyed.push_back(3);
        list.add(Noisy(6, [&] { destroyed.push_back(6); }));
    }));
    for (Noisy& n : list.walk())
        if (n.id == 1) list.remove(n);
    // Sweeping 1 removes 3, and sweeping 3 adds 6, so one ending walk has to deal with changes
    // made by its own sweep. 2 must not appear, even if it was moved along inside the list.
    EXPECT_EQ(destroyed, (std::vector<int>{1, 3}));
    EXPECT_EQ(ids(), (std::vector<int>{2, 5, 6}));
    // Outside a walk too.
    if (Noisy* two = list.findIf([](const Noisy& n) { return n.id == 2; })) list.remove(*two);
    EXPECT_EQ(destroyed, (std::vector<int>{1, 3, 2}));
    EXPECT_EQ(ids(), (std::vector<int>{5, 6}));
}

}  // namespace
