#pragma once
// Reads or writes the values of a network message with one code path for both
// directions. The plain form moves each value as it is; the delta form compares each
// value with the same value of a reference state (the last one sent or received) and
// sends a single 0 bit for a value that did not change, recording the values of the
// new state for the next comparison. A float counts as unchanged while it stays
// strictly within epsilon of the reference, and then the reference value is kept, so
// slow changes add up until they reach epsilon. Reads that run out of bits clear ok().
#include "runtime/network/NetworkViewID.h"
#include "runtime/network/transport/BitStream.h"

#include <cstdint>
#include <string>
#include <vector>

class StatePacker
{
public:
    // Either form: the delta form when newState is set.
    StatePacker(vnet::BitStream& stream, std::vector<uint8_t>* newState, const uint8_t* reference, int referenceSize,
                bool isReading);
    // The plain form.
    StatePacker(vnet::BitStream& stream, bool isReading);

    void PackBool(bool& value);
    void PackByte(uint8_t& value);
    void PackInt(int32_t& value);
    void PackFloat(float& value, float epsilon);
    void PackVector3(float value[3], float epsilon);
    void PackQuaternion(float value[4], float epsilon);
    void PackViewID(NetworkViewID& value);
    // The plain form only: count bytes, unaligned.
    void PackBytes(uint8_t* bytes, int count);
    // A text or byte block: a 32-bit length, then the bytes (in the stream and in the
    // states). The delta form compares the texts byte-wise up to the first NUL.
    void PackText(std::string& value);

    bool IsReading() const { return m_IsReading; }
    bool IsDelta() const { return m_NewState != nullptr; }
    bool written() const { return m_Written; }
    bool ok() const { return m_Ok; }

private:
    // The reference's next value (zero beyond its end).
    template <class T>
    T TakeReference();
    template <class T>
    void Append(const T& value);
    std::string TakeReferenceText();
    void AppendText(const std::string& value);
    void WriteText(const std::string& value);
    bool ReadText(std::string& value);
    template <class T, class Equal, class WriteValue, class ReadValue>
    void PackValue(T& value, Equal equal, WriteValue write, ReadValue read);

    vnet::BitStream& m_Stream;
    int m_ReferenceOffset = 0;
    const uint8_t* m_Reference = nullptr;
    int m_ReferenceSize = 0;
    std::vector<uint8_t>* m_NewState = nullptr;
    int m_NewStateOffset = 0;
    bool m_Written = false;
    bool m_IsReading = false;
    bool m_Ok = true;
};
