// The intrusive linked list.
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Utilities/LinkedList.h"

namespace
{
// The node is given its own Item's address, which is how GetData gets from a link to the value.
// The list only links items and never owns them.
struct Item
{
    int value;
    ListNode<Item> node;
    explicit Item(int v) : value(v), node(this) {}
};

// The second walk starts at the back and stops at the root node, which is what end() refers to.
// Inserting at the front puts its values in forward order for the comparison.
std::vector<int> Values(List<Item>& list)
{
    std::vector<int> values;
    for (List<Item>::iterator i = list.begin(); i != list.end(); ++i)
        values.push_back(i->GetData()->value);
    // The links must agree backwards too.
    std::vector<int> backwards;
    for (ListNode<Item>* n = &list.back(); n != &*list.end(); n = n->GetPrev())
        backwards.insert(backwards.begin(), n->GetData()->value);
    EXPECT_EQ(values, backwards);
    return values;
}
}

TEST(IntrusiveList, PushBackMovesANodeBetweenListsAndRemovalTwiceIsHarmless)
{
    Item a(1), b(2), c(3);
    List<Item> first, second;
    first.PushBack(a.node);
    first.PushBack(b.node);
    first.PushBack(c.node);
    // A node can be in one list at a time, so this push first takes b out of the first list.
    second.PushBack(b.node);
    EXPECT_EQ((std::vector<int>{ 1, 3 }), Values(first));
    EXPECT_EQ((std::vector<int>{ 2 }), Values(second));

    a.node.RemoveFromList();
    a.node.RemoveFromList();
    EXPECT_FALSE(a.node.IsInList());
    EXPECT_EQ(nullptr, a.node.GetNext());
    EXPECT_EQ((std::vector<int>{ 3 }), Values(first));

    ListNode<Item>::InsertBefore(c.node, a.node);
    // Inserting a node before itself must change nothing. Unlinking it first would lose the place
    // to insert at.
    ListNode<Item>::InsertBefore(c.node, c.node);
    EXPECT_EQ((std::vector<int>{ 1, 3 }), Values(first));

    // Append moves the nodes rather than copying them: {1, 3} takes over {2} and the source ends
    // up empty.
    first.Append(second);
    EXPECT_TRUE(second.empty());
    EXPECT_EQ((std::vector<int>{ 1, 3, 2 }), Values(first));
    EXPECT_EQ(3u, first.Size());

    // Clear unlinks the nodes but leaves the items alive, so b can still be asked about.
    first.Clear();
    EXPECT_TRUE(first.empty());
    EXPECT_FALSE(b.node.IsInList());
}

TEST(IntrusiveList, SwapWithAnEmptyListLeavesItSelfLinked)
{
    Item a(1), b(2), c(3);
    List<Item> empty, full;
    full.PushBack(a.node);
    full.PushBack(b.node);
    full.PushBack(c.node);
    empty.Swap(full);
    EXPECT_EQ((std::vector<int>{ 1, 2, 3 }), Values(empty));
    EXPECT_TRUE(full.empty());
    // An empty list is a root whose links point to itself. Merely exchanging the pointers would
    // leave this root pointing into the other list.
    EXPECT_EQ(full.end()->GetNext(), &*full.end());
    EXPECT_EQ(full.end()->GetPrev(), &*full.end());
    // The moved nodes now point at their new root.
    EXPECT_EQ(&*empty.end(), a.node.GetPrev());
    EXPECT_EQ(&*empty.end(), c.node.GetNext());
    empty.Swap(full);
    EXPECT_EQ((std::vector<int>{ 1, 2, 3 }), Values(full));
    EXPECT_TRUE(empty.empty());
}

TEST(IntrusiveList, NodeDestroyedWhileLinkedLeavesTheListIntact)
{
    Item a(1), c(3);
    List<Item> list;
    list.PushBack(a.node);
    {
        // b is destroyed at the end of this block while it stands between a and c, so its node has
        // to join those two.
        Item b(2);
        list.PushBack(b.node);
        list.PushBack(c.node);
    }
    EXPECT_EQ((std::vector<int>{ 1, 3 }), Values(list));
}
