#include "runtime/network/StatePacker.h"

#include <cmath>
#include <cstring>

using vnet::BitStream;

StatePacker::StatePacker(BitStream& stream, std::vector<uint8_t>* newState, const uint8_t* reference,
                         int referenceSize, bool isReading)
    : m_Stream(stream), m_Reference(reference), m_ReferenceSize(reference ? referenceSize : 0), m_NewState(newState),
      m_IsReading(isReading)
{
}

StatePacker::StatePacker(BitStream& stream, bool isReading) : m_Stream(stream), m_IsReading(isReading)
{
}

template <class T>
T StatePacker::TakeReference()
{
    T value{};
    if (m_Reference && m_ReferenceOffset >= 0 && m_ReferenceSize - m_ReferenceOffset >= static_cast<int>(sizeof(T)))
        std::memcpy(&value, m_Reference + m_ReferenceOffset, sizeof(T));
    m_ReferenceOffset += static_cast<int>(sizeof(T));
    return value;
}

template <class T>
void StatePacker::Append(const T& value)
{
    const size_t end = static_cast<size_t>(m_NewStateOffset) + sizeof(T);
    if (m_NewState->size() < end)
        m_NewState->resize(end);
    std::memcpy(m_NewState->data() + m_NewStateOffset, &value, sizeof(T));
    m_NewStateOffset += static_cast<int>(sizeof(T));
}

template <class T, class Equal, class WriteValue, class ReadValue>
void StatePacker::PackValue(T& value, Equal equal, WriteValue write, ReadValue read)
{
    if (!m_NewState)
    {
        if (m_IsReading)
        {
            if (!read(value))
                m_Ok = false;
        }
        else
        {
            write(value);
            m_Written = true;
        }
        return;
    }
    const T reference = TakeReference<T>();
    if (!m_IsReading)
    {
        if (equal(value, reference))
        {
            m_Stream.Write0();
            Append(reference);
        }
        else
        {
            m_Stream.Write1();
            write(value);
            Append(value);
            m_Written = true;
        }
        return;
    }
    bool changed = false;
    T result = reference;
    if (!m_Stream.ReadBit(changed))
        m_Ok = false;
    else if (changed)
    {
        T read_value{};
        if (read(read_value))
            result = read_value;
        else
            m_Ok = false;
    }
    value = result;
    Append(result);
}

void StatePacker::PackBool(bool& value)
{
    if (m_IsReading)
    {
        bool bit = false;
        if (m_Stream.ReadBit(bit))
            value = bit;
        else
            m_Ok = false;
        if (m_NewState)
        {
            m_ReferenceOffset += 1;
            Append<uint8_t>(value ? 1 : 0);
        }
        return;
    }
    m_Stream.WriteBit(value);
    if (!m_NewState)
    {
        m_Written = true;
        return;
    }
    const uint8_t reference = TakeReference<uint8_t>() != 0 ? 1 : 0;
    const uint8_t now = value ? 1 : 0;
    if (now == reference)
        Append(reference);
    else
    {
        Append(now);
        m_Written = true;
    }
}

void StatePacker::PackByte(uint8_t& value)
{
    PackValue(
        value, [](uint8_t a, uint8_t b) { return a == b; }, [this](uint8_t v) { m_Stream.WriteU8(v); },
        [this](uint8_t& v) { return m_Stream.ReadU8(v); });
}

void StatePacker::PackInt(int32_t& value)
{
    PackValue(
        value, [](int32_t a, int32_t b) { return a == b; }, [this](int32_t v) { m_Stream.WriteI32(v); },
        [this](int32_t& v) { return m_Stream.ReadI32(v); });
}

void StatePacker::PackFloat(float& value, float epsilon)
{
    PackValue(
        value, [epsilon](float a, float b) { return std::fabs(a - b) < epsilon; },
        [this](float v) { m_Stream.WriteFloat(v); }, [this](float& v) { return m_Stream.ReadFloat(v); });
}

void StatePacker::PackVector3(float value[3], float epsilon)
{
    for (int i = 0; i < 3; ++i)
        PackFloat(value[i], epsilon);
}

void StatePacker::PackQuaternion(float value[4], float epsilon)
{
    for (int i = 0; i < 4; ++i)
        PackFloat(value[i], epsilon);
}

void StatePacker::PackViewID(NetworkViewID& value)
{
    PackValue(
        value, [](const NetworkViewID& a, const NetworkViewID& b) { return a == b; },
        [this](const NetworkViewID& v) { WriteViewID(v, m_Stream); },
        [this](NetworkViewID& v) { return ReadViewID(m_Stream, v); });
}

void StatePacker::PackBytes(uint8_t* bytes, int count)
{
    if (count <= 0)
        return;
    if (m_IsReading)
    {
        if (!m_Stream.ReadBytes(bytes, static_cast<size_t>(count)))
            m_Ok = false;
        return;
    }
    m_Stream.WriteBytes(bytes, static_cast<size_t>(count));
    m_Written = true;
}
