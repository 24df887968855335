#pragma once
// The intrusive lists through which an object (a mesh, a sprite) tells the objects that
// use it. A node lives inside the using object and names its owner; the list is a
// sentinel head and never owns its users. Linking a node first unlinks it from
// wherever it was; the list keeps insertion order. Walks read the successor before
// calling out, so an owner may unlink itself meanwhile.
#include <cstddef>

template <class Owner>
class ObjectUserList;

template <class Owner>
class ObjectUserNode
{
public:
    explicit ObjectUserNode(Owner* owner = nullptr) : m_Owner(owner) {}
    ~ObjectUserNode() { Unlink(); }
    ObjectUserNode(const ObjectUserNode&) = delete;
    ObjectUserNode& operator=(const ObjectUserNode&) = delete;

    bool IsLinked() const { return m_Prev != nullptr; }
    void Unlink()
    {
        if (!m_Prev)
            return;
        m_Prev->m_Next = m_Next;
        m_Next->m_Prev = m_Prev;
        m_Prev = nullptr;
        m_Next = nullptr;
    }
    Owner* GetOwner() const { return m_Owner; }
    void SetOwner(Owner* owner) { m_Owner = owner; }
    ObjectUserNode* GetPrev() const { return m_Prev; }
    ObjectUserNode* GetNext() const { return m_Next; }

private:
    friend class ObjectUserList<Owner>;
    ObjectUserNode* m_Prev = nullptr;
    ObjectUserNode* m_Next = nullptr;
    Owner* m_Owner;
};

template <class Owner>
class ObjectUserList
{
public:
    using Node = ObjectUserNode<Owner>;

    ObjectUserList() { m_Head.m_Prev = m_Head.m_Next = &m_Head; }
    // Nodes still linked are unlinked without any call.
    ~ObjectUserList()
    {
        UnlinkAll();
        m_Head.m_Prev = m_Head.m_Next = nullptr;
    }
    ObjectUserList(const ObjectUserList&) = delete;
    ObjectUserList& operator=(const ObjectUserList&) = delete;

    // Unlinks the node from any list, then links it last.
    void InsertAfter(Node& node)
    {
        node.Unlink();
        node.m_Prev = m_Head.m_Prev;
        node.m_Next = &m_Head;
        m_Head.m_Prev->m_Next = &node;
        m_Head.m_Prev = &node;
    }
    bool IsEmpty() const { return m_Head.m_Next == &m_Head; }
    size_t Count() const
    {
        size_t count = 0;
        for (const Node* n = m_Head.m_Next; n != &m_Head; n = n->m_Next)
            ++count;
        return count;
    }
    // Calls f(owner) for every node in order; the successor is read before the call.
    template <class F>
    void ForEach(F&& f)
    {
        for (Node* n = m_Head.m_Next; n != &m_Head;)
        {
            Node* next = n->m_Next;
            f(*n->m_Owner);
            n = next;
        }
    }
    // Tells every user: kind 0 calls OnUsedObjectGone (the used object goes away), kind
    // 1 OnUsedObjectChanged (its data or bounds changed), other kinds nothing.
    void NotifyAll(int kind)
    {
        if (kind == 0)
            ForEach([](Owner& user) { user.OnUsedObjectGone(); });
        else if (kind == 1)
            ForEach([](Owner& user) { user.OnUsedObjectChanged(); });
    }
    void UnlinkAll()
    {
        for (Node* n = m_Head.m_Next; n != &m_Head;)
        {
            Node* next = n->m_Next;
            n->m_Prev = nullptr;
            n->m_Next = nullptr;
            n = next;
        }
        m_Head.m_Prev = m_Head.m_Next = &m_Head;
    }

private:
    Node m_Head; // the sentinel
};
