#pragma once
// An intrusive doubly linked list: the nodes live inside the listed objects, so linking and
// unlinking never allocate. A node's links are null while it is in no list; the root of an empty
// list points to itself both ways. No lock is taken.
#include <cstddef>

template<class T> class List;

template<class T>
class ListNode
{
public:
    explicit ListNode(T* data = nullptr) : m_Prev(nullptr), m_Next(nullptr), m_Data(data) {}
    // A node that goes away leaves its list intact.
    ~ListNode() { RemoveFromList(); }
    ListNode(const ListNode&) = delete;
    ListNode& operator=(const ListNode&) = delete;

    bool IsInList() const { return m_Prev != nullptr; }
    void RemoveFromList()
    {
        if (!IsInList())
            return;
        m_Prev->m_Next = m_Next;
        m_Next->m_Prev = m_Prev;
        m_Prev = nullptr;
        m_Next = nullptr;
    }
    // Links node before position (a list's root or a linked node), unlinking it first.
    static void InsertBefore(ListNode& position, ListNode& node)
    {
        if (&position == &node)
            return;
        node.RemoveFromList();
        node.m_Prev = position.m_Prev;
        node.m_Next = &position;
        position.m_Prev->m_Next = &node;
        position.m_Prev = &node;
    }

    ListNode* GetPrev() const { return m_Prev; }
    ListNode* GetNext() const { return m_Next; }
    T* GetData() const { return m_Data; }
    void SetData(T* data) { m_Data = data; }

private:
    friend class List<T>;
    ListNode* m_Prev;
    ListNode* m_Next;
    T* m_Data;
};

template<class T>
class List
{
public:
    typedef ListNode<T> Node;

    class iterator
    {
    public:
        explicit iterator(Node* node) : m_Node(node) {}
        Node& operator*() const { return *m_Node; }
        Node* operator->() const { return m_Node; }
        iterator& operator++() { m_Node = m_Node->GetNext(); return *this; }
        iterator& operator--() { m_Node = m_Node->GetPrev(); return *this; }
        bool operator==(const iterator& o) const { return m_Node == o.m_Node; }
        bool operator!=(const iterator& o) const { return m_Node != o.m_Node; }
    private:
        Node* m_Node;
    };

    List() { m_Root.m_Prev = m_Root.m_Next = &m_Root; }
    ~List() { Clear(); }
    List(const List&) = delete;
    List& operator=(const List&) = delete;

    bool empty() const { return m_Root.m_Next == &m_Root; }
    void PushBack(Node& node) { Node::InsertBefore(m_Root, node); }
    void PushFront(Node& node) { Node::InsertBefore(*m_Root.m_Next, node); }
    // Links node before position, which is end() or a node of this list.
    void InsertBefore(iterator position, Node& node) { Node::InsertBefore(*position, node); }

    // Moves every node of other, in order, to the end of this list.
    void Append(List& other)
    {
        if (&other == this)
            return;
        while (!other.empty())
            PushBack(*other.m_Root.m_Next);
    }
    void Clear()
    {
        Node* node = m_Root.m_Next;
        while (node != &m_Root)
        {
            Node* next = node->m_Next;
            node->m_Prev = nullptr;
            node->m_Next = nullptr;
            node = next;
        }
        m_Root.m_Prev = m_Root.m_Next = &m_Root;
    }
    size_t Size() const
    {
        size_t count = 0;
        for (const Node* node = m_Root.m_Next; node != &m_Root; node = node->m_Next)
            ++count;
        return count;
    }
    void Swap(List& other)
    {
        if (&other == this)
            return;
        Node* first = m_Root.m_Next;
        Node* last = m_Root.m_Prev;
        Node* otherFirst = other.m_Root.m_Next;
        Node* otherLast = other.m_Root.m_Prev;
        bool wasEmpty = empty();
        bool otherWasEmpty = other.empty();
        if (otherWasEmpty)
            m_Root.m_Prev = m_Root.m_Next = &m_Root;
        else
        {
            m_Root.m_Next = otherFirst;
            m_Root.m_Prev = otherLast;
            otherFirst->m_Prev = &m_Root;
            otherLast->m_Next = &m_Root;
        }
        if (wasEmpty)
            other.m_Root.m_Prev = other.m_Root.m_Next = &other.m_Root;
        else
        {
            other.m_Root.m_Next = first;
            other.m_Root.m_Prev = last;
            first->m_Prev = &other.m_Root;
            last->m_Next = &other.m_Root;
        }
    }

    iterator begin() { return iterator(m_Root.m_Next); }
    iterator end() { return iterator(&m_Root); }
    Node& front() { return *m_Root.m_Next; }
    Node& back() { return *m_Root.m_Prev; }

private:
    Node m_Root;
};
