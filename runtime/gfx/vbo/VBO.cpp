/*
 * Sets up the state shared by vertex buffers and links them into a list. The links sit inside the
 * buffers, so the list allocates and owns nothing, and buffer or list may be destroyed first.
 */
#include "runtime/gfx/vbo/VBO.h"

VBO::VBO()
    : m_Streams()
    , m_StreamModes()
    , m_StreamMapped()
    , m_IndicesDynamic(false)
{
}

VBO::~VBO()
{
    if (m_List != nullptr)
        m_List->Remove(*this);
}

bool VBO::HasStreamWithMode(VertexStreamMode mode) const
{
    for (int s = 0; s < kMaxVertexStreams; ++s)
        if (m_Streams[s].channelMask != 0 && m_StreamModes[s] == mode)
            return true;
    return false;
}

VBOList::~VBOList()
{
    // Buffers that outlive the list forget it.
    for (VBO* v = m_Head; v != nullptr;)
    {
        // Read before the links are cleared, or the walk would stop here.
        VBO* next = v->m_Next;
        v->m_List = nullptr;
        v->m_Prev = v->m_Next = nullptr;
        v = next;
    }
}

void VBOList::PushBack(VBO& vbo)
{
    // A buffer already in this list is moved to the tail and still counted once.
    if (vbo.m_List != nullptr)
        vbo.m_List->Remove(vbo);
    vbo.m_List = this;
    vbo.m_Prev = m_Tail;
    vbo.m_Next = nullptr;
    if (m_Tail != nullptr)
        m_Tail->m_Next = &vbo;
    else
        m_Head = &vbo;
    m_Tail = &vbo;
    ++m_Size;
}

void VBOList::Remove(VBO& vbo)
{
    // Keeps a buffer from another list, or from none, from disturbing the links and m_Size.
    if (vbo.m_List != this)
        return;
    if (vbo.m_Prev != nullptr)
        vbo.m_Prev->m_Next = vbo.m_Next;
    else
        m_Head = vbo.m_Next;
    if (vbo.m_Next != nullptr)
        vbo.m_Next->m_Prev = vbo.m_Prev;
    else
        m_Tail = vbo.m_Prev;
    vbo.m_List = nullptr;
    vbo.m_Prev = vbo.m_Next = nullptr;
    --m_Size;
}
