#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "sky/record_list.h"

namespace zelt {
namespace {

struct Item {
    double RA = 0, Dec = 0;
    int Tag = 0;
};

class ItemList : public SortedRecordList<Item> {
public:
    bool Compare(const Item& item, const Item& candidate) const override {
        return candidate.RA < item.RA || (candidate.RA == item.RA && candidate.Dec < item.Dec);
    }
};

std::vector<int> Tags(const RecordList<Item>& list) {
    std::vector<int> out;
    for (const Item& i : list) out.push_back(i.Tag);
    return out;
}

Item Tagged(int tag) { return Item{0, 0, tag}; }

TEST(RecordList, CursorWalksForwardAndBackThroughNone) {
    ItemList list;
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_TRUE(list.AtLast());  // empty list, cursor none
    EXPECT_EQ(list.Next(), nullptr);
    EXPECT_EQ(list.Prev(), nullptr);

    list.InsertFront(Tagged(2));
    list.InsertFront(Tagged(1));
    EXPECT_EQ(Tags(list), (std::vector<int>{1, 2}));
    list.Reset();
    EXPECT_FALSE(list.AtLast());
    EXPECT_EQ(list.Next()->Tag, 1);
    EXPECT_FALSE(list.AtLast());
    EXPECT_EQ(list.Next()->Tag, 2);
    EXPECT_TRUE(list.AtLast());
    EXPECT_EQ(list.Next(), nullptr);  // past the end: cursor none
    EXPECT_FALSE(list.AtLast());
    EXPECT_EQ(list.Next()->Tag, 1);   // from none to the first again
    EXPECT_EQ(list.Prev(), nullptr);  // before the first
    EXPECT_EQ(list.Next()->Tag, 1);
}

TEST(RecordList, InsertionsPlaceTheCursorOnTheNewElement) {
    ItemList list;
    list.InsertAfterCurrent(Tagged(1));  // cursor none: at the front
    list.InsertAfterCurrent(Tagged(3));
    EXPECT_TRUE(list.AtLast());
    list.Prev();
    list.InsertAfterCurrent(Tagged(2));
    EXPECT_EQ(list.Next()->Tag, 3);
    list.Reset();
    list.InsertAfterCurrent(Tagged(0));
    EXPECT_EQ(Tags(list), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(list.Next()->Tag, 1);
}

TEST(RecordList, DeleteCurrentStepsBackAndIgnoresNone) {
    ItemList list;
    for (int t : {3, 2, 1}) list.InsertFront(Tagged(t));
    list.Reset();
    list.DeleteCurrent();  // cursor none: nothing
    EXPECT_EQ(list.Size(), 3u);

    list.Next();
    list.Next();
    list.DeleteCurrent();  // deletes 2, cursor to 1
    EXPECT_EQ(Tags(list), (std::vector<int>{1, 3}));
    EXPECT_EQ(list.Next()->Tag, 3);
    list.Prev();
    list.DeleteCurrent();  // deletes the first, cursor none
    EXPECT_EQ(list.Next()->Tag, 3);
    list.DeleteCurrent();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_TRUE(list.AtLast());
}

TEST(RecordList, ReferencesSurviveOtherInsertionsAndDeletions) {
    ItemList list;
    list.InsertFront(Item{3.5, 0, 1000});
    list.Reset();
    Item* kept = list.Next();
    ASSERT_NE(kept, nullptr);
    for (int t = 0; t < 100; ++t) list.InsertSorted(Item{double(t % 7), 0, t});
    list.Reset();
    list.Next();
    list.DeleteCurrent();  // the first, at RA 0
    kept->Tag = -42;  // a non-key field changed through the reference
    const std::vector<int> tags = Tags(list);
    EXPECT_EQ(std::count(tags.begin(), tags.end(), -42), 1);
    EXPECT_EQ(tags.size(), 100u);
}

TEST(SortedRecordList, InsertSortedOrdersByRaThenDecKeepingTies) {
    ItemList list;
    const Item in[] = {{2, 0, 1}, {1, 5, 2}, {1, 5, 3}, {1, 4, 4}, {0, 9, 5}, {2, 0, 6}, {1, 5, 7}};
    for (const Item& i : in) list.InsertSorted(i);
    EXPECT_EQ(Tags(list), (std::vector<int>{5, 4, 2, 3, 7, 1, 6}));
}

TEST(SortedRecordList, InsertSortedLeavesTheCursorOnTheNewRecord) {
    ItemList list;
    list.InsertSorted(Item{1, 0, 1});
    list.InsertSorted(Item{3, 0, 3});
    list.InsertSorted(Item{2, 0, 2});
    EXPECT_EQ(list.Next()->Tag, 3);
    list.InsertSorted(Item{0, 0, 0});
    EXPECT_EQ(list.Next()->Tag, 1);
}

// The bulk build must give exactly the order of one InsertSorted after another.
TEST(SortedRecordList, AssignSortedEqualsRepeatedInsertSortedOnShuffledTies) {
    std::mt19937 rng(20240611);
    for (int round = 0; round < 20; ++round) {
        std::vector<Item> items;
        const int n = 50 + round * 37;
        for (int t = 0; t < n; ++t)
            items.push_back(Item{double(rng() % 5) * 0.5, double(int(rng() % 4)) - 1.5, t});
        std::shuffle(items.begin(), items.end(), rng);
        ItemList one, bulk;
        for (const Item& i : items) one.InsertSorted(i);
        bulk.AssignSorted(items);
        ASSERT_EQ(Tags(one), Tags(bulk)) << "round " << round;
        EXPECT_EQ(bulk.Next()->Tag, Tags(one).front()) << "cursor starts at none";
    }
}

// A list long enough to draw on every size of the pool's blocks, the last ones taken
// in huge pages: each record keeps its own value (no two share a cell), and a list
// filled again, longer, keeps them too.
TEST(SortedRecordList, RecordsInEveryBlockOfTheStoreStayApart) {
    std::vector<Item> items;
    for (int t = 0; t < 150000; ++t) items.push_back(Item{double(t % 977), double(t), t});
    ItemList list;
    for (int n : {150000, 1000, 150000}) {
        list.AssignSorted(std::vector<Item>(items.begin(), items.begin() + n));
        std::vector<Item> expected(items.begin(), items.begin() + n);
        std::sort(expected.begin(), expected.end(), [](const Item& a, const Item& b) {
            return a.RA != b.RA ? a.RA < b.RA : a.Dec < b.Dec;
        });
        std::vector<int> tags;
        for (const Item& i : expected) tags.push_back(i.Tag);
        ASSERT_EQ(Tags(list), tags) << n;
    }
}

}  // namespace
}  // namespace zelt
