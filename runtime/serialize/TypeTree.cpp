/*
 * Builds, copies, compares and searches trees that describe how an object's fields lie in a
 * stream. TypeTreeTransfer makes a node current when a field opens, hangs nested fields below it,
 * and on closing adds its size to the father and steps back up. Opens and closes must pair like
 * brackets around m_Current, which is null before the root opens and after it closes.
 */
#include "runtime/serialize/TypeTree.h"

TypeTree::TypeTree(const TypeTree& other)
    : m_Children(other.m_Children), m_Father(other.m_Father), m_Type(other.m_Type), m_Name(other.m_Name),
      m_ByteSize(other.m_ByteSize), m_Index(other.m_Index), m_IsArray(other.m_IsArray), m_Version(other.m_Version),
      m_MetaFlag(other.m_MetaFlag), m_ByteOffset(other.m_ByteOffset), m_DirectPtr(other.m_DirectPtr)
{
    // The copied children still point to the source node as father. Deeper levels were already
    // corrected by the children's own copy constructors.
    ReparentChildren();
}

TypeTree& TypeTree::operator=(const TypeTree& other)
{
    if (this == &other)
        return *this;
    m_Children = other.m_Children;
    ReparentChildren();
    // m_Father is left out, so an assigned node keeps its place in its own tree.
    m_Type = other.m_Type;
    m_Name = other.m_Name;
    m_ByteSize = other.m_ByteSize;
    m_Index = other.m_Index;
    m_IsArray = other.m_IsArray;
    m_Version = other.m_Version;
    m_MetaFlag = other.m_MetaFlag;
    return *this;
}

void TypeTree::ReparentChildren()
{
    for (TypeTree& child : m_Children)
        child.m_Father = this;
}

bool TypeTree::IsSameLayout(const TypeTree& other) const
{
    if (m_ByteSize != other.m_ByteSize || m_Name != other.m_Name || m_Type != other.m_Type ||
        m_Version != other.m_Version || ((m_MetaFlag ^ other.m_MetaFlag) & kMetaAlignBytes) != 0 ||
        m_Children.size() != other.m_Children.size())
        return false;
    // The child counts are equal here, so this iterator cannot run past the end.
    auto it = other.m_Children.begin();
    for (const TypeTree& child : m_Children)
    {
        if (!child.IsSameLayout(*it))
            return false;
        ++it;
    }
    return true;
}

const TypeTree* FindTypeTreeNodeByPath(const TypeTree& node, std::string_view path)
{
    const TypeTree* current = &node;
    // Each pass resolves one component: "a.b" finds child "a", then searches its children for "b".
    // The first of several equal names wins, without going back to try the others.
    while (true)
    {
        size_t dot = path.find('.');
        std::string_view component = path.substr(0, dot);
        const TypeTree* found = nullptr;
        for (const TypeTree& child : current->m_Children)
        {
            if (std::string_view(child.m_Name.data(), child.m_Name.size()) == component)
            {
                found = &child;
                break;
            }
        }
        if (!found || dot == std::string_view::npos)
            return found;
        current = found;
        path.remove_prefix(dot + 1);
    }
}

// ---------------------------------------------------------------------------
// TypeTreeTransfer

TypeTreeTransfer::TypeTreeTransfer(TypeTree& root, uint32_t flags, void* objectAddress, int objectSize)
    : m_Flags(flags), m_Root(root), m_ObjectAddress(static_cast<char*>(objectAddress)), m_ObjectSize(objectSize)
{
}

void TypeTreeTransfer::OpenField(std::string_view name, std::string_view type, void* data, uint32_t metaFlags)
{
    TypeTree* node;
    if (!m_Current)
    {
        node = &m_Root;
        node->m_Father = nullptr;
        node->m_MetaFlag = metaFlags;
    }
    else
    {
        node = &m_Current->m_Children.emplace_back();
        node->m_Father = m_Current;
        // Flags pass down to the whole subtree, except the any-child bit: an earlier aligned
        // sibling may have set it on the father, and it says nothing about this node.
        node->m_MetaFlag = (metaFlags | m_Current->m_MetaFlag) & ~uint32_t(kMetaAnyChildUsesAlignBytes);
    }
    node->m_Type.assign(type.data(), type.size());
    node->m_Name.assign(name.data(), name.size());
    node->m_ByteSize = 0;

    // Unnumbered nodes use up no index. Numbering on opening puts a father before its children.
    if ((node->m_MetaFlag & kMetaNoIndex) && (m_Flags & kTransferNoIndexForFlaggedNodes))
        node->m_Index = -1;
    else
        node->m_Index = m_Index++;

    m_Current = node;
    if (m_ObjectAddress && data)
    {
        // Temporaries, such as the element used to describe an array, lie outside the object and
        // keep -1.
        ptrdiff_t offset = static_cast<char*>(data) - m_ObjectAddress;
        if (offset >= 0 && offset < m_ObjectSize)
            node->m_ByteOffset = static_cast<int32_t>(offset);
    }
    node->m_DirectPtr = data;
}

void TypeTreeTransfer::CloseField()
{
    TypeTree* closed = m_Current;
    TypeTree* father = closed->m_Father;
    if (closed == &m_Root)
        father = nullptr;
    m_Current = father;
    if (!father)
        return;
    // Variable size is contagious: children of 4 and 12 bytes give 16, but one child of -1 makes
    // every enclosing node -1.
    if (father->m_ByteSize == -1 || closed->m_ByteSize == -1)
        father->m_ByteSize = -1;
    else
        father->m_ByteSize += closed->m_ByteSize;
    if (closed->m_MetaFlag & kMetaAnyChildUsesAlignBytes)
        father->m_MetaFlag |= kMetaAnyChildUsesAlignBytes;
}

void TypeTreeTransfer::OpenArrayField(std::string_view name, std::string_view type, void* count, uint32_t metaFlags)
{
    OpenField(name, type, nullptr, metaFlags);
    m_Current->m_IsArray = 1;
    OpenField("size", "int", count, 0);
    m_Current->m_ByteSize = 4;
    CloseField();
}

void TypeTreeTransfer::CloseArrayField()
{
    // Replaces the sum of the size field and one element, which is not the array's length, before
    // CloseField passes it up.
    m_Current->m_ByteSize = -1;
    CloseField();
}

void TypeTreeTransfer::SetVersion(int version)
{
    if (m_Current)
        m_Current->m_Version = version;
}

void TypeTreeTransfer::Align()
{
    if (!m_Current || m_Current->m_Children.empty())
        return;
    // Works on the last child, so the field must be closed and its father still current.
    m_Current->m_Children.back().m_MetaFlag |= kMetaAlignBytes;
    m_Current->m_MetaFlag |= kMetaAnyChildUsesAlignBytes;
}

void TypeTreeTransfer::AddTypelessDataNode(uint32_t* byteCount, std::string_view name, uint32_t metaFlags, void* data)
{
    OpenArrayField(name, "TypelessData", byteCount, metaFlags);
    OpenField("data", "UInt8", data, metaFlags);
    m_Current->m_ByteSize = 1;
    CloseField();
    m_Current->m_ByteSize = -1;
    CloseField();
    // Both nodes are closed, so this marks the whole block, not its bytes.
    Align();
}
