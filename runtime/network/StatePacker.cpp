/*
 * Moves the values of a message between the program and a bit stream, each Pack method serving
 * both directions. Without a new state the value goes straight through; with one, its counterpart
 * is taken from the reference buffer, a changed bit tells whether the value follows, and the
 * outcome is appended to the new state. Each buffer is walked by its own offset and holds no tags,
 * so sender and receiver must pack the same types in the same order against equal references. A
 * failed read clears m_Ok, but packing goes on.
 */
#include "runtime/network/StatePacker.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>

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
    // Stays at its default when the reference has too few bytes left, so a missing or short
    // reference acts as a state of default values.
    T value{};
    if (m_Reference && m_ReferenceOffset >= 0 && m_ReferenceSize - m_ReferenceOffset >= static_cast<int>(sizeof(T)))
        std::memcpy(&value, m_Reference + m_ReferenceOffset, sizeof(T));
    // The offset moves on even when nothing was copied, so the values after a short one do not
    // pick up its bytes.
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
    // In the plain form no changed bit is sent, so an int takes 32 bits here; in the delta form it
    // takes 1 bit unchanged and 33 bits changed.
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
            // The reference is stored, not the value, because the receiver also rebuilds its state
            // from the reference. Storing a float that moved by less than epsilon would let the
            // two states drift apart.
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
    // Also runs after a failed read, with the reference as the result, so that the new state keeps
    // its layout.
    Append(result);
}

void StatePacker::PackBool(bool& value)
{
    // A bool sends its own bit in both forms, since a changed bit would cost as much. The delta
    // form uses the reference only to decide whether m_Written is set.
    if (m_IsReading)
    {
        bool bit = false;
        if (m_Stream.ReadBit(bit))
            value = bit;
        else
            m_Ok = false;
        if (m_NewState)
        {
            // Reading the bit needs no reference, but the offset must still pass this byte, or the
            // next value would be taken from the wrong place.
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
    // With epsilon 0.1 and a reference of 1.0, 1.06 counts as unchanged and 1.0 is kept; a later
    // 1.12 differs by 0.12 and is sent. The comparison is strict, so with epsilon 0 even equal
    // floats are sent, and so is a NaN.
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

std::string StatePacker::TakeReferenceText()
{
    const uint32_t length = TakeReference<uint32_t>();
    std::string text;
    // Only the bytes the reference state holds; a length beyond its end is cut there.
    if (m_Reference && m_ReferenceOffset >= 0 && m_ReferenceOffset <= m_ReferenceSize)
    {
        const size_t available = static_cast<size_t>(m_ReferenceSize - m_ReferenceOffset);
        text.assign(reinterpret_cast<const char*>(m_Reference + m_ReferenceOffset),
                    std::min<size_t>(length, available));
    }
    // A length of 0xFFFFFFFF would turn into -1 in the cast and move the offset back; the cap
    // makes it a step forward of 1,073,741,823.
    m_ReferenceOffset += static_cast<int>(std::min<uint32_t>(length, static_cast<uint32_t>(INT32_MAX / 2)));
    return text;
}

void StatePacker::AppendText(const std::string& value)
{
    Append(static_cast<uint32_t>(value.size()));
    const size_t end = static_cast<size_t>(m_NewStateOffset) + value.size();
    if (m_NewState->size() < end)
        m_NewState->resize(end);
    if (!value.empty())
        std::memcpy(m_NewState->data() + m_NewStateOffset, value.data(), value.size());
    m_NewStateOffset += static_cast<int>(value.size());
}

void StatePacker::WriteText(const std::string& value)
{
    m_Stream.WriteU32(static_cast<uint32_t>(value.size()));
    if (!value.empty())
        m_Stream.WriteBytes(value.data(), value.size());
}

bool StatePacker::ReadText(std::string& value)
{
    uint32_t length = 0;
    if (!m_Stream.ReadU32(length))
        return false;
    // The length comes from the peer: no more than the bytes left in the message.
    if (length > m_Stream.GetNumberOfUnreadBits() / 8)
        return false;
    // Filled apart from value, so that a failed read leaves the caller's text as it was.
    std::string text(length, '\0');
    if (length != 0 && !m_Stream.ReadBytes(text.data(), length))
        return false;
    value = std::move(text);
    return true;
}

void StatePacker::PackText(std::string& value)
{
    // Texts are equal when their bytes before the first NUL are.
    auto equal = [](const std::string& a, const std::string& b) {
        // The count takes in the closing NUL: "ab" and "abc" are compared over up to 4 bytes and
        // differ at the third.
        return std::strncmp(a.c_str(), b.c_str(), std::max(a.size(), b.size()) + 1) == 0;
    };
    if (!m_NewState)
    {
        if (m_IsReading)
        {
            if (!ReadText(value))
                m_Ok = false;
        }
        else
        {
            WriteText(value);
            m_Written = true;
        }
        return;
    }
    const std::string reference = TakeReferenceText();
    if (!m_IsReading)
    {
        if (equal(value, reference))
        {
            m_Stream.Write0();
            AppendText(reference);
        }
        else
        {
            m_Stream.Write1();
            WriteText(value);
            AppendText(value);
            m_Written = true;
        }
        return;
    }
    bool changed = false;
    std::string result = reference;
    if (!m_Stream.ReadBit(changed))
        m_Ok = false;
    else if (changed)
    {
        std::string read;
        if (ReadText(read))
            result = std::move(read);
        else
            m_Ok = false;
    }
    value = result;
    AppendText(result);
}
