#pragma once
// A byte stream over a growable memory buffer: cooked meshes pass through it from the
// cooking step to the kit. Values are stored and read little-endian; a read past the
// written bytes copies nothing and leaves the position (a typed read answers 0).
#include <cstddef>
#include <cstdint>

class MemoryStream
{
public:
    // With a null buffer the stream allocates `length` bytes and owns them; with a buffer
    // it wraps the caller's `length` bytes for reading.
    explicit MemoryStream(uint8_t* buffer = nullptr, uint32_t length = 0);
    ~MemoryStream();
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    uint8_t ReadU8();
    uint16_t ReadU16();
    uint32_t ReadU32();
    float ReadF32();
    double ReadF64();
    // Copies n bytes; false, with nothing copied, when the stream holds fewer.
    bool ReadBytes(void* destination, uint32_t n);

    void StoreU8(uint8_t value) { StoreBytes(&value, 1); }
    void StoreU16(uint16_t value) { StoreBytes(&value, 2); }
    void StoreU32(uint32_t value) { StoreBytes(&value, 4); }
    void StoreF32(float value) { StoreBytes(&value, 4); }
    void StoreF64(double value) { StoreBytes(&value, 8); }
    // Grows the buffer by 4096 bytes, or twice n for larger stores, when it is full. A
    // wrapped buffer is copied into one of the stream's own first.
    void StoreBytes(const void* source, uint32_t n);

    const uint8_t* GetData() const { return m_Buffer; }
    uint32_t GetSize() const { return m_Size; }
    uint32_t GetCapacity() const { return m_Capacity; }
    uint32_t GetReadPosition() const { return m_ReadPosition; }
    bool OwnsBuffer() const { return m_OwnsBuffer; }

private:
    bool m_OwnsBuffer = false;
    uint32_t m_ReadPosition = 0;
    uint32_t m_Size = 0;
    uint32_t m_Capacity = 0;
    uint8_t* m_Buffer = nullptr;
};
