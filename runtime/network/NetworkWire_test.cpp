// The wire forms: bit streams, the string compressor, view ids and their allocator,
// the state packer in both forms, and the layout of every engine message.
#include "runtime/network/NetworkMessages.h"
#include "runtime/network/StatePacker.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using vnet::BitStream;
using vnet::SystemAddress;

namespace
{
// Hands over the exact bit count, not whole bytes. Otherwise the padding in the last byte would
// count as unread data and the checks for reads past the end would not hold.
BitStream Reader(const BitStream& written)
{
    BitStream reader;
    reader.SetDataBits(written.GetData(), written.GetNumberOfBitsUsed());
    return reader;
}

TEST(BitStreamTest, TypedValuesTravelMostSignificantByteFirstWithoutAlignment)
{
    BitStream stream;
    stream.Write1();
    stream.WriteU32(0x11223344u);
    ASSERT_EQ(stream.GetNumberOfBitsUsed(), 33u);
    // The flag is the top bit of byte 0; 0x11 follows shifted by one bit.
    EXPECT_EQ(stream.GetData()[0], 0x80 | (0x11 >> 1));
    // 0x11 << 7 is 0x880, of which the mask keeps 0x80, the last bit of 0x11. Together with 0x22
    // >> 1, which is 0x11, the byte is 0x91.
    EXPECT_EQ(stream.GetData()[1], ((0x11 << 7) | (0x22 >> 1)) & 0xFF);
    BitStream reader = Reader(stream);
    bool flag = false;
    uint32_t value = 0;
    ASSERT_TRUE(reader.ReadBit(flag));
    ASSERT_TRUE(reader.ReadU32(value));
    EXPECT_TRUE(flag);
    EXPECT_EQ(value, 0x11223344u);
    // Nothing is left: a read fails and leaves its output alone.
    uint8_t byte = 7;
    // All 33 bits have been read by now. The 7 padding bits of the fifth byte must not be offered
    // as data.
    EXPECT_FALSE(reader.ReadU8(byte));
    EXPECT_EQ(byte, 7);
}

TEST(BitStreamTest, CompressedStringsRoundTripAndRefuseBadLengths)
{
    // Covers the empty text, a plain ASCII name and a text with a two-byte UTF-8 character, whose
    // bytes have the top bit set.
    for (const std::string& text : {std::string(), std::string("__RPCRequestViewIDBatch"), std::string("h\xC3\xA9llo")})
    {
        BitStream stream;
        vnet::EncodeString(text, stream);
        BitStream reader = Reader(stream);
        // Starts non-empty so that the round with the empty text shows the output being
        // overwritten rather than left as it was.
        std::string decoded = "x";
        ASSERT_TRUE(vnet::DecodeString(reader, decoded)) << text;
        EXPECT_EQ(decoded, text);
        EXPECT_EQ(reader.GetNumberOfUnreadBits(), 0u);
    }
    // A length longer than the stream holds, and one beyond the limit.
    BitStream stream;
    stream.WriteU16(40);
    stream.Write1();
    stream.WriteU8('a');
    BitStream reader = Reader(stream);
    std::string decoded;
    EXPECT_FALSE(vnet::DecodeString(reader, decoded));
    // A refused string leaves the read position at the start, not behind the length it had to look
    // at.
    EXPECT_EQ(reader.GetReadOffset(), 0u);
    BitStream shortText;
    vnet::EncodeString("abcdef", shortText);
    BitStream shortReader = Reader(shortText);
    // The text itself is intact here; six characters against a limit of 5 are the sole reason for
    // the refusal.
    EXPECT_FALSE(vnet::DecodeString(shortReader, decoded, 5));
}

TEST(ViewIDTest, CompactFormsTakeTheirBitsAndRoundTrip)
{
    struct Case
    {
        NetworkViewID id;
        size_t bits;
    };
    // Pairs of values on both sides of each limit. Id 1023 with prefix 15 fills the 10 and 4 bits
    // of the short scene form; raising the id to 1024 or the prefix to 16 forces 32 bits. For
    // allocated ids the step lies between 16383 and 16384, the end of 14 bits.
    const Case cases[] = {
        {NetworkViewID::Scene(1023, 15), 16},
        {NetworkViewID::Scene(1024, 0), 32},
        {NetworkViewID::Scene(5, 16), 32},
        {NetworkViewID::Scene(0x3FFF, 0x7FFF), 32},
        {NetworkViewID::Allocated(16383), 16},
        {NetworkViewID::Allocated(16384), 32},
        {NetworkViewID::Allocated(0x1FFFFFFF), 32},
    };
    for (const Case& c : cases)
    {
        BitStream stream;
        WriteViewID(c.id, stream);
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), c.bits) << ViewIDToString(c.id);
        BitStream reader = Reader(stream);
        NetworkViewID read;
        ASSERT_TRUE(ReadViewID(reader, read)) << ViewIDToString(c.id);
        EXPECT_EQ(read, c.id) << ViewIDToString(c.id);
    }
    // Prefix and type are both part of an id's identity: the same number under another level
    // prefix, or as an allocated id, names a different view.
    EXPECT_NE(NetworkViewID::Scene(5, 1), NetworkViewID::Scene(5, 2));
    EXPECT_NE(NetworkViewID::Scene(5, 0), NetworkViewID::Allocated(5));
    EXPECT_EQ(ViewIDToString(NetworkViewID::Scene(3, 2)), "SceneID: 3 Level Prefix: 2");
    EXPECT_EQ(ViewIDToString(NetworkViewID::Allocated(7)), "AllocatedID: 7");
}

TEST(ViewIDTest, AnIdBeyondTheLimitsIsLoggedAndSentAsTheEmptyId)
{
    // Each id is one past a limit of the long form: 29 bits for an allocated id, 14 for a scene id
    // and 15 for a level prefix.
    for (const NetworkViewID& id : {NetworkViewID::Allocated(0x20000000), NetworkViewID::Scene(0x4000, 0),
                                    NetworkViewID::Scene(1, 0x8000)})
    {
        // Created anew for each id, so the count of one error below belongs to this id alone.
        vanta::test::LogCapture log;
        BitStream stream;
        WriteViewID(id, stream);
        EXPECT_EQ(log.Texts(kLogError).size(), 1u) << ViewIDToString(id);
        BitStream reader = Reader(stream);
        // Starts as a different id, so IsNone below can hold only if the empty id was really read
        // into it.
        NetworkViewID read = NetworkViewID::Allocated(9);
        ASSERT_TRUE(ReadViewID(reader, read));
        EXPECT_TRUE(read.IsNone());
    }
}

TEST(ViewIDTest, ReadsFailWhenTheStreamEndsEarly)
{
    struct Case
    {
        const char* name;
        void (*write)(BitStream&);
        bool ok;
        NetworkViewID expected;
    };
    // The first three streams are one bit short: 15 of 16, 2 + 29 of 32 and 2 + 61 of 64. The last
    // one is a complete 64 bits, and its 61 ones after the flags must not show up in the id or the
    // prefix.
    const Case cases[] = {
        {"15 bits", [](BitStream& s) { for (int i = 0; i < 15; ++i) s.Write0(); }, false, {}},
        {"long form with 29 further bits",
         [](BitStream& s) {
             s.Write1();
             s.Write0();
             for (int i = 0; i < 29; ++i)
                 s.Write1();
         },
         false, {}},
        {"64-bit form with 61 further bits",
         [](BitStream& s) {
             s.Write1();
             s.Write1();
             for (int i = 0; i < 61; ++i)
                 s.Write0();
         },
         false, {}},
        {"64-bit scene form reads only its flags",
         [](BitStream& s) {
             s.Write1();
             s.Write1();
             s.Write0();
             for (int i = 0; i < 61; ++i)
                 s.Write1();
         },
         true, NetworkViewID{0, 0, 1}},
    };
    for (const Case& c : cases)
    {
        BitStream stream;
        c.write(stream);
        BitStream reader = Reader(stream);
        // The non-empty start shows that a failed read also resets the output to the empty id
        // instead of keeping the caller's value.
        NetworkViewID read = NetworkViewID::Allocated(3);
        EXPECT_EQ(ReadViewID(reader, read), c.ok) << c.name;
        EXPECT_EQ(read, c.expected) << c.name;
    }
}

TEST(ViewIDAllocatorTest, AClientOwnsTheIdsOfItsBatchesAndTheServerEveryOther)
{
    ViewIDAllocator allocator;
    // Batches of 50, a minimum of 100 free ids, the server as player 0 and this peer as player 3.
    allocator.Reset(50, 100, 0, 3);
    allocator.AddBatch(4);
    allocator.AddBatch(9);
    // The first and last ids of both batches: batch 4 covers 200 to 249 and batch 9 covers 450 to
    // 499.
    for (uint32_t id : {200u, 249u, 450u, 499u})
        EXPECT_EQ(allocator.FindOwner(NetworkViewID::Allocated(id)), 3) << id;
    // The direct neighbours of both batches, and id 0. A client cannot tell which other player
    // holds a foreign batch, so it names the server for all of them.
    for (uint32_t id : {199u, 250u, 449u, 500u, 0u})
        EXPECT_EQ(allocator.FindOwner(NetworkViewID::Allocated(id)), 0) << id;
    // The number 200 lies inside batch 4, but scene ids do not come from batches and belong to the
    // server whatever their number.
    EXPECT_EQ(allocator.FindOwner(NetworkViewID::Scene(200, 0)), 0);

    // Single ids come from the batches in order.
    NetworkViewID id;
    ASSERT_TRUE(allocator.AllocateViewID(id));
    EXPECT_EQ(id, NetworkViewID::Allocated(200));
    // Two batches of 50 less the id just taken. 99 is below the minimum of 100, so a request is
    // due; one open request counts for another 50 and makes 149, which ends the need.
    EXPECT_EQ(allocator.GetAvailableCount(), 99);
    EXPECT_TRUE(allocator.ShouldRequestBatch());
    allocator.AddPendingRequest();
    EXPECT_FALSE(allocator.ShouldRequestBatch());
}

TEST(ViewIDAllocatorTest, ABatchBeyondTheLargestSendableIdGivesNoIds)
{
    // A batch size read from a server's message: ids of batch 2 would start past 0x1FFFFFFF.
    ViewIDAllocator allocator;
    // With this size batch 1 spans 0x10000000 to 0x1FFFFFFF and ends exactly on the largest id, so
    // it is accepted whole.
    allocator.Reset(0x10000000, 100, 0, 1);
    allocator.AddBatch(1);
    allocator.AddBatch(2);
    // Only batch 1 counts. Batch 2 is refused entirely, as a range is never cut down to the part
    // that would fit.
    EXPECT_EQ(allocator.GetAvailableCount(), 0x10000000);
    EXPECT_FALSE(allocator.ShouldRequestBatch());
    // 0x10000005 divided by the batch size is 1, a batch listed as this peer's own, so the answer
    // is player 1.
    EXPECT_EQ(allocator.FindOwner(NetworkViewID::Allocated(0x10000005)), 1);
}

TEST(ViewIDAllocatorTest, TheServerKnowsTheOwnerOfEveryGrantedBatch)
{
    ViewIDAllocator allocator;
    // AddBatch is not called in this test. The list of own batches therefore stays empty, which
    // makes FindOwner look in the table that AllocateBatch fills.
    allocator.Reset(50, 100, 0, 0);
    EXPECT_EQ(allocator.AllocateBatch(0), 0u);
    EXPECT_EQ(allocator.AllocateBatch(2), 1u);
    EXPECT_EQ(allocator.FindOwner(NetworkViewID::Allocated(10)), 0);
    EXPECT_EQ(allocator.FindOwner(NetworkViewID::Allocated(60)), 2);
    // Id 100 falls into batch 2, but only batches 0 and 1 have been granted.
    EXPECT_EQ(allocator.FindOwner(NetworkViewID::Allocated(100)), -1);
    // The absent id is never handed out.
    allocator.AddFreeBatch(0);
    // Batch 0 starts at id 0, so the allocator has to step over it and hand out 1 first.
    NetworkViewID id;
    ASSERT_TRUE(allocator.AllocateViewID(id));
    EXPECT_EQ(id, NetworkViewID::Allocated(1));
}

// Packs one record of every kind with the packer given.
struct Record
{
    bool flag = false;
    uint8_t byte = 0;
    int32_t number = 0;
    float single = 0.0f;
    float position[3] = {0, 0, 0};
    float rotation[4] = {0, 0, 0, 1};
    NetworkViewID view;

    // One sequence of calls serves both directions, since the packer decides whether a member is
    // written or filled. Sender and receiver thus keep the same field order, which the stream
    // itself does not record.
    void Pack(StatePacker& packer, float epsilon)
    {
        packer.PackBool(flag);
        packer.PackByte(byte);
        packer.PackInt(number);
        packer.PackFloat(single, epsilon);
        packer.PackVector3(position, epsilon);
        packer.PackQuaternion(rotation, epsilon);
        packer.PackViewID(view);
    }
    bool operator==(const Record& o) const
    {
        // The arrays are compared byte for byte, so a float that came back even slightly altered
        // counts as a difference.
        return flag == o.flag && byte == o.byte && number == o.number && single == o.single &&
               std::memcmp(position, o.position, sizeof position) == 0 &&
               std::memcmp(rotation, o.rotation, sizeof rotation) == 0 && view == o.view;
    }
};

// Every member differs from a default Record in at least one element, so a field that fails to
// arrive shows up in the comparison.
Record Sample()
{
    Record r;
    r.flag = true;
    r.byte = 200;
    r.number = -123456;
    r.single = 2.5f;
    r.position[0] = 1;
    r.position[1] = -2;
    r.position[2] = 3.25f;
    r.rotation[3] = 0.5f;
    r.view = NetworkViewID::Allocated(321);
    return r;
}

TEST(StatePackerTest, ThePlainFormWritesWhatItReads)
{
    Record sent = Sample();
    BitStream stream;
    StatePacker writer(stream, false);
    sent.Pack(writer, 0.1f);
    EXPECT_TRUE(writer.written());
    // 1 + 8 + 32 + 32 + 96 + 128 + 16 bits.
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 313u);
    BitStream reader = Reader(stream);
    StatePacker read(reader, true);
    Record received;
    received.Pack(read, 0.1f);
    EXPECT_TRUE(read.ok());
    EXPECT_EQ(received, sent);

    // Every read past the end fails.
    BitStream empty;
    StatePacker emptyReader(empty, true);
    Record untouched;
    untouched.Pack(emptyReader, 0.1f);
    // Failure is reported through ok() after the whole record, so callers can pack all fields
    // first and check once.
    EXPECT_FALSE(emptyReader.ok());
}

TEST(StatePackerTextTest, TextsTravelWithTheirLengthAndCostOneBitWhenUnchanged)
{
    // The state each end carries from one round to the next. It is the reference the next delta is
    // measured against.
    std::vector<uint8_t> senderState, receiverState;
    // Each round: the text sent, whether it goes over the wire, the bits the stream holds.
    const struct
    {
        std::string text;
        bool sent;
        size_t bits;
    } rounds[] = {
        {std::string("lap\0one", 7), true, 1 + 32 + 56},
        {std::string("lap\0two", 7), false, 1}, // equal up to the first NUL
        {"lap 2", true, 1 + 32 + 40},
        {"", true, 1 + 32},
    };
    // Declared outside the loop on purpose: in the round that sends nothing, the receiver must
    // still end up with the earlier text.
    std::string received;
    for (const auto& r : rounds)
    {
        SCOPED_TRACE(r.text);
        BitStream stream;
        std::vector<uint8_t> nextSender;
        std::string text = r.text;
        StatePacker writer(stream, &nextSender, senderState.data(), static_cast<int>(senderState.size()), false);
        writer.PackText(text);
        EXPECT_EQ(writer.written(), r.sent);
        // A changed text costs a flag, a 32-bit length and 8 bits per character. The empty text
        // still counts as a change from "lap 2" and pays 33 bits for flag and length.
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), r.bits);
        BitStream reader = Reader(stream);
        std::vector<uint8_t> nextReceiver;
        StatePacker read(reader, &nextReceiver, receiverState.data(), static_cast<int>(receiverState.size()), true);
        read.PackText(received);
        EXPECT_TRUE(read.ok());
        // Both ends must build identical states. If they drifted apart, the next round would
        // compare and restore against different references.
        EXPECT_EQ(nextReceiver, nextSender);
        // Compared only up to the first NUL, because the second round sends nothing and the
        // receiver cannot learn that the part behind it changed.
        EXPECT_EQ(std::string(received.c_str()), std::string(r.text.c_str()));
        senderState = nextSender;
        receiverState = nextReceiver;
    }

    // The plain form, and a length the message cannot hold.
    BitStream stream;
    std::string text = "grid";
    StatePacker plain(stream, false);
    plain.PackText(text);
    // The plain form has no change flag: 32 bits of length and four characters of 8 bits.
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 32u + 32u);
    BitStream plainReader = Reader(stream);
    StatePacker readPlain(plainReader, true);
    std::string back;
    readPlain.PackText(back);
    EXPECT_TRUE(readPlain.ok());
    EXPECT_EQ(back, "grid");

    BitStream hostile;
    // The length claims almost 4 GiB while two bytes follow. The read has to fail and leave the
    // caller's text as it was.
    hostile.WriteU32(0xFFFFFFF0u);
    hostile.WriteBytes("ab", 2);
    BitStream hostileReader = Reader(hostile);
    StatePacker readHostile(hostileReader, true);
    std::string kept = "kept";
    readHostile.PackText(kept);
    EXPECT_FALSE(readHostile.ok());
    EXPECT_EQ(kept, "kept");
}

TEST(StatePackerTest, TheDeltaFormSendsOnlyWhatChangedAndBothEndsKeepTheSameState)
{
    std::vector<uint8_t> senderState, receiverState;
    Record sent = Sample();
    Record received;
    // Round 0 starts with empty references at both ends, round 1 repeats the same record, and
    // round 2 changes one coordinate.
    for (int round = 0; round < 3; ++round)
    {
        BitStream stream;
        std::vector<uint8_t> nextSender;
        StatePacker writer(stream, &nextSender, senderState.data(), static_cast<int>(senderState.size()), false);
        sent.Pack(writer, 0.01f);
        BitStream reader = Reader(stream);
        std::vector<uint8_t> nextReceiver;
        StatePacker read(reader, &nextReceiver, receiverState.data(), static_cast<int>(receiverState.size()), true);
        received.Pack(read, 0.01f);
        ASSERT_TRUE(read.ok());
        EXPECT_EQ(received, sent) << round;
        EXPECT_EQ(nextReceiver, nextSender) << round;
        // 1 + 8 + 4 + 3 + 3 + 4 + 1 + 4 + 1 ... bits: unchanged values cost one bit each.
        if (round == 1)
        {
            EXPECT_FALSE(writer.written());
            // One bit each for the bool, the byte, the int and the float, three for the vector,
            // four for the quaternion and one for the view id, 12 in all.
            EXPECT_EQ(stream.GetNumberOfBitsUsed(), 1u + 1 + 1 + 1 + 3 + 4 + 1);
        }
        // The new states become the references only after the round is complete, as the packers
        // above still point into the old ones.
        senderState = nextSender;
        receiverState = nextReceiver;
        if (round == 1)
            sent.position[0] += 1.0f;
    }
}

TEST(StatePackerTest, AVectorWhoseXChangedAloneCostsThirtyFiveBits)
{
    float reference[3] = {1, 2, 3};
    float now[3] = {5, 2, 3};
    BitStream stream;
    std::vector<uint8_t> state;
    // The reference is the raw 12 bytes of the old vector, the same layout the packer keeps in its
    // state.
    StatePacker writer(stream, &state, reinterpret_cast<const uint8_t*>(reference), sizeof reference, false);
    writer.PackVector3(now, 0.001f);
    // Three change flags, one per component, plus the 32 bits of x.
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 35u);
}

TEST(StatePackerTest, ASlowFloatIsSentOnceItsChangesReachEpsilon)
{
    const float epsilon = 0.00001f;
    // Four zero bytes are the float 0.0, the value the receiver is taken to hold at the start.
    std::vector<uint8_t> state(4, 0);
    float value = 0.0f;
    std::vector<bool> sent;
    for (int message = 0; message < 3; ++message)
    {
        // The distance from the last sent value grows to 0.4, 0.8 and then 1.2 epsilon. An unsent
        // value must not enter the state; otherwise each step would measure 0.4 epsilon and a slow
        // drift would never be sent.
        value += 0.4f * epsilon;
        BitStream stream;
        std::vector<uint8_t> next;
        StatePacker writer(stream, &next, state.data(), static_cast<int>(state.size()), false);
        float copy = value;
        writer.PackFloat(copy, epsilon);
        sent.push_back(writer.written());
        state = next;
    }
    EXPECT_EQ(sent, (std::vector<bool>{false, false, true}));
    float last;
    std::memcpy(&last, state.data(), 4);
    // Once sent, the state holds the exact value, not one rounded to epsilon.
    EXPECT_EQ(last, value);

    // With epsilon 0 every float counts as changed.
    BitStream stream;
    std::vector<uint8_t> next;
    float same = 0.0f;
    StatePacker writer(stream, &next, state.data(), 0, false);
    writer.PackFloat(same, 0.0f);
    EXPECT_TRUE(writer.written());
}

TEST(StatePackerTest, ABoolCostsOneBitAndAShortDeltaReadKeepsTheReference)
{
    // Byte 0 serves as the bool or byte value 1; the next four are the int 7 with its lowest byte
    // first.
    const uint8_t reference[5] = {1, 7, 0, 0, 0};
    for (bool value : {true, false})
    {
        BitStream stream;
        std::vector<uint8_t> next;
        StatePacker writer(stream, &next, reference, sizeof reference, false);
        writer.PackBool(value);
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), 1u);
        // The reference is true, so only false counts as written. The size does not reveal this,
        // because both values take one bit.
        EXPECT_EQ(writer.written(), !value);
    }
    BitStream empty;
    std::vector<uint8_t> next;
    StatePacker reader(empty, &next, reference, sizeof reference, true);
    uint8_t byte = 0;
    int32_t number = 5;
    reader.PackByte(byte);
    reader.PackInt(number);
    EXPECT_FALSE(reader.ok());
    // With no bits to read, both values come from the reference: 1 from offset 0 and 7 from offset
    // 1. The position in the reference must advance even after a failed read, or the int would
    // start at the wrong byte.
    EXPECT_EQ(byte, 1);
    EXPECT_EQ(number, 7);
}

// ---------------------------------------------------------------------------
// Message layouts

template <class Message>
Message RoundTrip(const Message& message, uint8_t identifier)
{
    BitStream stream;
    message.Write(stream);
    BitStream reader = Reader(stream);
    uint8_t id = 0;
    // These checks are EXPECT and not ASSERT because the function returns a value, and
    // GoogleTest's ASSERT macros work only in functions returning void.
    EXPECT_TRUE(reader.ReadU8(id));
    EXPECT_EQ(id, identifier);
    Message read;
    // The reader has to know fromProxy beforehand, so it is handed over here and again for each
    // shortened copy below.
    if constexpr (std::is_same_v<Message, ProxyServerInitMessage>)
        read.fromProxy = message.fromProxy;
    EXPECT_TRUE(read.Read(reader));
    EXPECT_EQ(reader.GetNumberOfUnreadBits(), 0u);
    // Every prefix of the message is refused.
    for (size_t bits = 8; bits < stream.GetNumberOfBitsUsed(); ++bits)
    {
        BitStream cut;
        cut.SetDataBits(stream.GetData(), bits);
        cut.IgnoreBits(8);
        Message partial;
        if constexpr (std::is_same_v<Message, ProxyServerInitMessage>)
            partial.fromProxy = message.fromProxy;
        // Bit 40 is the end of the identifier (8) and the text's length (32).
        if constexpr (std::is_same_v<Message, MasterServerTextMessage>)
            if (bits == 40)
                continue; // a length without its text is a short read only past the length
        EXPECT_FALSE(partial.Read(cut)) << static_cast<int>(identifier) << " cut at " << bits;
    }
    return read;
}

SystemAddress Address(uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint16_t port)
{
    SystemAddress address;
    // Copied as bytes so that the address lies in memory in the written order, whatever the byte
    // order of the machine.
    const uint8_t bytes[4] = {a, b, c, d};
    std::memcpy(&address.binaryAddress, bytes, 4);
    address.port = port;
    return address;
}

TEST(NetworkMessagesTest, EveryLayoutRoundTrips)
{
    RequestClientInitMessage request;
    EXPECT_EQ(RoundTrip(request, ID_REQUEST_CLIENT_INIT).networkProtocolVersion, 1u);

    ClientInitMessage init;
    init.serverPlayerIndex = 0;
    init.clientPlayerIndex = 7;
    init.batchSize = 50;
    init.batches = {4, 9};
    ClientInitMessage initRead = RoundTrip(init, ID_CLIENT_INIT);
    EXPECT_EQ(initRead.clientPlayerIndex, 7);
    EXPECT_EQ(initRead.batches, init.batches);

    RemoveRPCsMessage remove;
    remove.playerIndex = -1;
    remove.viewID = NetworkViewID::Scene(3, 1);
    // Sets the highest and the lowest bit, so a mask that lost either end would be noticed.
    remove.groupMask = 0x80000001u;
    RemoveRPCsMessage removeRead = RoundTrip(remove, ID_REMOVE_RPCS);
    EXPECT_EQ(removeRead.viewID, remove.viewID);
    EXPECT_EQ(removeRead.groupMask, remove.groupMask);

    ProxyInitMessage proxy;
    proxy.server = Address(127, 0, 0, 1, 25001);
    proxy.hasPassword = true;
    proxy.password = "pw";
    proxy.useNat = true;
    ProxyInitMessage proxyRead = RoundTrip(proxy, ID_PROXY_INIT_MESSAGE);
    EXPECT_EQ(proxyRead.server, proxy.server);
    EXPECT_EQ(proxyRead.password, "pw");
    EXPECT_TRUE(proxyRead.useNat);

    // Both variants are tried; the relay port is non-zero only in the one that comes from a proxy.
    for (bool fromProxy : {false, true})
    {
        ProxyServerInitMessage serverInit;
        serverInit.fromProxy = fromProxy;
        serverInit.relayPort = fromProxy ? 4000 : 0;
        EXPECT_EQ(RoundTrip(serverInit, ID_PROXY_SERVER_INIT).relayPort, serverInit.relayPort);
    }

    MasterServerIdentifierMessage identifier;
    identifier.rowID = 99;
    EXPECT_EQ(RoundTrip(identifier, ID_MASTERSERVER_IDENTIFIER).rowID, 99u);

    MasterServerRedirectMessage redirect;
    redirect.masterServer = Address(127, 0, 0, 2, 23466);
    redirect.facilitator = Address(127, 0, 0, 3, 50005);
    MasterServerRedirectMessage redirectRead = RoundTrip(redirect, ID_MASTERSERVER_REDIRECT);
    EXPECT_EQ(redirectRead.masterServer, redirect.masterServer);
    EXPECT_EQ(redirectRead.facilitator, redirect.facilitator);

    MasterServerTextMessage text;
    text.text = "hello";
    EXPECT_EQ(RoundTrip(text, ID_MASTERSERVER_MSG).text, "hello");

    ConnTestExternalTestMessage test;
    test.port = 25001;
    EXPECT_EQ(RoundTrip(test, ID_CONNTEST_EXTERNAL_TEST).port, 25001);

    BitStream negative;
    WriteConnTestNegative(negative);
    // This message has no fields, so it consists of the identifier byte alone.
    EXPECT_EQ(negative.GetNumberOfBytesUsed(), 1u);
    EXPECT_EQ(negative.GetData()[0], ID_CONNTEST_EXTERNAL_NEGATIVE);
}

TEST(NetworkMessagesTest, AnAddressIsItsComplementThenItsPort)
{
    BitStream stream;
    WriteAddress(stream, Address(127, 0, 0, 1, 0x1234));
    ASSERT_EQ(stream.GetNumberOfBytesUsed(), 6u);
    // Each address byte is inverted: 127 becomes 0x80, 0 becomes 0xFF and 1 becomes 0xFE. The port
    // is not inverted and goes high byte first.
    const uint8_t expected[6] = {0x80, 0xFF, 0xFF, 0xFE, 0x12, 0x34};
    EXPECT_EQ(std::memcmp(stream.GetData(), expected, 6), 0);
}

TEST(NetworkMessagesTest, AFlagShiftsTheNextFieldOffTheByte)
{
    ProxyInitMessage proxy;
    proxy.hasPassword = true;
    proxy.password = "ab";
    BitStream stream;
    proxy.Write(stream);
    // identifier 8 + version 32 + address 48 + flag 1: the length starts at bit 89.
    BitStream reader = Reader(stream);
    // 89 is 11 bytes and one bit, so the length crosses byte borders. Any alignment before it
    // would make this read return something other than 2.
    reader.IgnoreBits(89);
    uint32_t length = 0;
    ASSERT_TRUE(reader.ReadU32(length));
    EXPECT_EQ(length, 2u);
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 89u + 32 + 16 + 1 + 32);
}

TEST(NetworkMessagesTest, TheIdentifierSitsBehindATimeStampOnlyInPacketsOfTenBytesOrMore)
{
    // The time stamp's identifier and its 8 bytes fill positions 0 to 8, so the real identifier is
    // at index 9 and needs a packet of at least 10 bytes.
    const uint8_t stamped[10] = {vnet::ID_TIMESTAMP, 0, 0, 0, 0, 0, 0, 0, 1, ID_STATE_UPDATE};
    EXPECT_EQ(GetPacketIdentifier(stamped, 10), ID_STATE_UPDATE);
    EXPECT_EQ(GetPacketIdentifier(stamped, 9), vnet::ID_TIMESTAMP);
    EXPECT_EQ(GetPacketIdentifier(stamped, 1), vnet::ID_TIMESTAMP);
    EXPECT_EQ(GetPacketIdentifier(stamped, 0), 0);
    // Relayed messages: byte 7, or byte 16 behind a time stamp.
    uint8_t relayed[17] = {ID_PROXY_MESSAGE, 0, 0, 0, 0, 0, 0, ID_REQUEST_CLIENT_INIT};
    EXPECT_EQ(GetRelayedIdentifier(relayed, 8), ID_REQUEST_CLIENT_INIT);
    // The inner packet starts at byte 7, so behind a time stamp its identifier moves by 9 to byte
    // 16 and needs 17 bytes. With only 16 the result is 0, unlike GetPacketIdentifier, which then
    // returns the time stamp's identifier.
    relayed[7] = vnet::ID_TIMESTAMP;
    relayed[16] = ID_STATE_UPDATE;
    EXPECT_EQ(GetRelayedIdentifier(relayed, 17), ID_STATE_UPDATE);
    EXPECT_EQ(GetRelayedIdentifier(relayed, 16), 0);
}

TEST(NetworkMessagesTest, ClientInitRefusesABatchCountThePacketCannotHold)
{
    BitStream stream;
    stream.WriteU8(ID_CLIENT_INIT);
    // The last value is the batch count, over four billion, while just one batch number follows
    // it.
    for (uint32_t value : {1u, 0u, 1u, 50u, 0xFFFFFFFFu})
        stream.WriteU32(value);
    stream.WriteU32(4);
    BitStream reader = Reader(stream);
    reader.IgnoreBits(8);
    ClientInitMessage init;
    EXPECT_FALSE(init.Read(reader));
    // The capacity shows that the count was not used to reserve memory before being held against
    // the data left, which has room for one batch.
    EXPECT_LE(init.batches.capacity(), 1u);
}
} // namespace
