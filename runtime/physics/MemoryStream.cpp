#include "runtime/physics/MemoryStream.h"

#include "runtime/core/memory/MemoryManager.h"

#include <cstring>

MemoryStream::MemoryStream(uint8_t* buffer, uint32_t length) : m_Capacity(length), m_Buffer(buffer)
{
    if (!buffer && length > 0)
    {
        m_Buffer = static_cast<uint8_t*>(AllocateWithLabel(length, 16, kMemPhysics));
        m_OwnsBuffer = true;
    }
    // A wrapped buffer is all there is to read.
    if (buffer)
        m_Size = length;
}

MemoryStream::~MemoryStream()
{
    if (m_OwnsBuffer)
        FreeWithLabel(m_Buffer, kMemPhysics);
}

bool MemoryStream::ReadBytes(void* destination, uint32_t n)
{
    // A read past what the stream holds copies nothing and leaves the read position: the
    // destination keeps its contents (a typed read starts from 0, so it yields 0). Bytes
    // allocated but never stored are not part of the stream.
    if (uint64_t{m_ReadPosition} + n > m_Size)
        return false;
    if (n)
        std::memcpy(destination, m_Buffer + m_ReadPosition, n);
    m_ReadPosition += n;
    return true;
}

uint8_t MemoryStream::ReadU8()
{
    uint8_t value = 0;
    ReadBytes(&value, 1);
    return value;
}

uint16_t MemoryStream::ReadU16()
{
    uint16_t value = 0;
    ReadBytes(&value, 2);
    return value;
}

uint32_t MemoryStream::ReadU32()
{
    uint32_t value = 0;
    ReadBytes(&value, 4);
    return value;
}

float MemoryStream::ReadF32()
{
    float value = 0.0f;
    ReadBytes(&value, 4);
    return value;
}

double MemoryStream::ReadF64()
{
    double value = 0.0;
    ReadBytes(&value, 8);
    return value;
}

void MemoryStream::StoreBytes(const void* source, uint32_t n)
{
    if (n == 0)
        return;
    if (!m_OwnsBuffer || static_cast<uint64_t>(m_Size) + n >= m_Capacity)
    {
        const uint64_t grow = n <= 4096 ? 4096u : 2ull * n;
        const uint64_t capacity = static_cast<uint64_t>(m_Capacity) + grow;
        if (capacity > UINT32_MAX)
            return;
        auto* buffer = static_cast<uint8_t*>(AllocateWithLabel(static_cast<size_t>(capacity), 16, kMemPhysics));
        if (m_Size)
            std::memcpy(buffer, m_Buffer, m_Size);
        if (m_OwnsBuffer)
            FreeWithLabel(m_Buffer, kMemPhysics);
        m_Buffer = buffer;
        m_Capacity = static_cast<uint32_t>(capacity);
        m_OwnsBuffer = true;
    }
    std::memcpy(m_Buffer + m_Size, source, n);
    m_Size += n;
}
