/*
 * Turns the engine's messages into bit streams and back. The Write methods put the identifier byte
 * first, while the matching Reads begin behind it, so the caller looks at the identifier, skips it
 * and then picks the Read. The state header is the exception and reads its own identifier, because
 * a time stamp may stand before it. The stream carries no field names, so each Read must keep
 * exactly the order of its Write. A Read that answers false may already have overwritten the
 * earlier fields.
 */
#include "runtime/network/NetworkMessages.h"

using vnet::BitStream;
using vnet::SystemAddress;

uint8_t GetPacketIdentifier(const uint8_t* data, size_t length)
{
    if (length == 0)
        return 0;
    // The stamp is one identifier byte and eight bytes of time, so the real identifier has index 9
    // and needs a length of 10. A stamped packet of 9 bytes gets ID_TIMESTAMP itself as the
    // answer.
    if (data[0] == vnet::ID_TIMESTAMP && length >= 10)
        return data[9];
    return data[0];
}

void WriteAddress(BitStream& stream, const SystemAddress& address)
{
    vnet::WriteSystemAddress(stream, address);
}

bool ReadAddress(BitStream& stream, SystemAddress& address)
{
    return vnet::ReadSystemAddress(stream, address);
}

// The engine compares packets built by the transport with its own constants, so both sets of
// numbers must agree; a difference stops the build here.
static_assert(int{ID_NAT_TARGET_NOT_CONNECTED} == int{vnet::ID_NAT_TARGET_NOT_CONNECTED} &&
              int{ID_NAT_CONNECTION_TO_TARGET_LOST} == int{vnet::ID_NAT_CONNECTION_TO_TARGET_LOST} &&
              int{ID_NAT_PUNCHTHROUGH_FAILED} == int{vnet::ID_NAT_PUNCHTHROUGH_FAILED} &&
              int{ID_NAT_PUNCHTHROUGH_SUCCEEDED} == int{vnet::ID_NAT_PUNCHTHROUGH_SUCCEEDED} &&
              int{ID_NAT_TYPE_DETECTION_REQUEST} == int{vnet::ID_NAT_TYPE_DETECTION_REQUEST} &&
              int{ID_NAT_TYPE_DETECTION_RESULT} == int{vnet::ID_NAT_TYPE_DETECTION_RESULT});

void RequestClientInitMessage::Write(BitStream& stream) const
{
    stream.WriteU8(ID_REQUEST_CLIENT_INIT);
    stream.WriteU32(networkProtocolVersion);
}

bool RequestClientInitMessage::Read(BitStream& stream)
{
    return stream.ReadU32(networkProtocolVersion);
}

void ClientInitMessage::Write(BitStream& stream) const
{
    stream.WriteU8(ID_CLIENT_INIT);
    stream.WriteU32(constant);
    stream.WriteI32(serverPlayerIndex);
    stream.WriteI32(clientPlayerIndex);
    stream.WriteU32(batchSize);
    stream.WriteU32(static_cast<uint32_t>(batches.size()));
    for (uint32_t batch : batches)
        stream.WriteU32(batch);
}

// For example, a count of 3 needs 96 unread bits; with 95 left, 95 / 32 gives 2 and the message is
// refused before the vector grows.
bool ClientInitMessage::Read(BitStream& stream)
{
    uint32_t count = 0;
    if (!stream.ReadU32(constant) || !stream.ReadI32(serverPlayerIndex) || !stream.ReadI32(clientPlayerIndex) ||
        !stream.ReadU32(batchSize) || !stream.ReadU32(count))
        return false;
    // Every batch number takes 32 bits: a count the packet cannot hold stops here.
    if (count > kMaxClientInitBatches || count > stream.GetNumberOfUnreadBits() / 32)
        return false;
    batches.assign(count, 0);
    for (uint32_t& batch : batches)
        if (!stream.ReadU32(batch))
            return false;
    return true;
}

void RemoveRPCsMessage::Write(BitStream& stream) const
{
    stream.WriteU8(ID_REMOVE_RPCS);
    stream.WriteI32(playerIndex);
    WriteViewID(viewID, stream);
    stream.WriteU32(groupMask);
}

bool RemoveRPCsMessage::Read(BitStream& stream)
{
    return stream.ReadI32(playerIndex) && ReadViewID(stream, viewID) && stream.ReadU32(groupMask);
}

void StateMessageHeader::Write(BitStream& stream) const
{
    stream.WriteU8(vnet::ID_TIMESTAMP);
    stream.WriteU64(time);
    stream.WriteU8(identifier);
    WriteViewID(viewID, stream);
}

bool StateMessageHeader::Read(BitStream& stream, bool& hasTime)
{
    hasTime = false;
    time = 0;
    if (!stream.ReadU8(identifier))
        return false;
    // The first byte is then only the stamp's mark, and the second ReadU8 replaces it with the
    // message's own identifier.
    if (identifier == vnet::ID_TIMESTAMP)
    {
        if (!stream.ReadU64(time) || !stream.ReadU8(identifier))
            return false;
        hasTime = true;
    }
    return ReadViewID(stream, viewID);
}

// The flags take one bit each, so fields behind them do not start on a byte. With a four-letter
// password the message has 88 + 1 + 32 + 32 + 1 + 32 = 186 bits; with hasPassword false the length
// and text are absent and it has 122.
void ProxyInitMessage::Write(BitStream& stream) const
{
    stream.WriteU8(ID_PROXY_INIT_MESSAGE);
    stream.WriteU32(proxyProtocolVersion);
    WriteAddress(stream, server);
    stream.WriteBit(hasPassword);
    if (hasPassword)
    {
        stream.WriteU32(static_cast<uint32_t>(password.size()));
        stream.WriteBytes(password.data(), password.size());
    }
    stream.WriteBit(useNat);
    stream.WriteU32(networkProtocolVersion);
}

bool ProxyInitMessage::Read(BitStream& stream)
{
    if (!stream.ReadU32(proxyProtocolVersion) || !ReadAddress(stream, server) || !stream.ReadBit(hasPassword))
        return false;
    // Clearing first keeps an old password from surviving when the object is reused for a message
    // without one.
    password.clear();
    if (hasPassword)
    {
        uint32_t length = 0;
        if (!stream.ReadU32(length) || length > kMaxPasswordLength || length > stream.GetNumberOfUnreadBits() / 8)
            return false;
        password.resize(length);
        if (!stream.ReadBytes(password.data(), length))
            return false;
    }
    return stream.ReadBit(useNat) && stream.ReadU32(networkProtocolVersion);
}

void WriteProxyClientHeader(BitStream& stream)
{
    stream.WriteU8(ID_PROXY_CLIENT_MESSAGE);
}

// One identifier byte, four address bytes and two port bytes make 7, so the relayed message starts
// on a whole byte; code that indexes from byte 7 depends on this.
void WriteProxyAddressHeader(BitStream& stream, uint8_t identifier, const SystemAddress& address)
{
    stream.WriteU8(identifier);
    WriteAddress(stream, address);
}

bool ReadProxyAddressHeader(BitStream& stream, SystemAddress& address)
{
    return ReadAddress(stream, address);
}

uint8_t GetRelayedIdentifier(const uint8_t* data, size_t length)
{
    if (length <= 7)
        return 0;
    // A stamp at byte 7 takes 9 bytes, which puts the identifier at 7 + 9 = 16 and needs at least
    // 17 bytes.
    if (data[7] == vnet::ID_TIMESTAMP)
        return length > 16 ? data[16] : 0;
    return data[7];
}

void ProxyServerInitMessage::Write(BitStream& stream) const
{
    stream.WriteU8(ID_PROXY_SERVER_INIT);
    stream.WriteU32(proxyProtocolVersion);
    if (fromProxy)
        stream.WriteU16(relayPort);
}

// The direction is not in the message: the caller must set fromProxy before reading, or the port
// stays unread.
bool ProxyServerInitMessage::Read(BitStream& stream)
{
    if (!stream.ReadU32(proxyProtocolVersion))
        return false;
    return !fromProxy || stream.ReadU16(relayPort);
}

void MasterServerIdentifierMessage::Write(BitStream& stream) const
{
    stream.WriteU8(ID_MASTERSERVER_IDENTIFIER);
    stream.WriteU32(rowID);
}

bool MasterServerIdentifierMessage::Read(BitStream& stream)
{
    return stream.ReadU32(rowID);
}

void MasterServerRedirectMessage::Write(BitStream& stream) const
{
    stream.WriteU8(ID_MASTERSERVER_REDIRECT);
    WriteAddress(stream, masterServer);
    WriteAddress(stream, facilitator);
}

bool MasterServerRedirectMessage::Read(BitStream& stream)
{
    return ReadAddress(stream, masterServer) && ReadAddress(stream, facilitator);
}

void MasterServerTextMessage::Write(BitStream& stream) const
{
    stream.WriteU8(ID_MASTERSERVER_MSG);
    stream.WriteI32(static_cast<int32_t>(text.size()));
    stream.WriteBytes(text.data(), text.size());
}

bool MasterServerTextMessage::Read(BitStream& stream)
{
    int32_t length = 0;
    text.clear();
    if (!stream.ReadI32(length))
        return false;
    // A zero or negative length counts as an empty text, not as a failure. This test also makes
    // the cast to unsigned below keep its value.
    if (length <= 0)
        return true;
    if (static_cast<uint32_t>(length) > stream.GetNumberOfUnreadBits() / 8)
        return false;
    std::string bytes(static_cast<size_t>(length), '\0');
    if (!stream.ReadBytes(bytes.data(), bytes.size()))
        return false;
    // All announced bytes are consumed, but five bytes holding "ab", a zero and "cd" give "ab".
    // Without a zero, find answers npos and the whole text is kept.
    text = bytes.substr(0, bytes.find('\0'));
    return true;
}

void ConnTestExternalTestMessage::Write(BitStream& stream) const
{
    stream.WriteU8(ID_CONNTEST_EXTERNAL_TEST);
    stream.WriteI32(port);
}

bool ConnTestExternalTestMessage::Read(BitStream& stream)
{
    return stream.ReadI32(port);
}

void WriteConnTestNegative(BitStream& stream)
{
    stream.WriteU8(ID_CONNTEST_EXTERNAL_NEGATIVE);
}
