// What a long answer costs the managed heap where it is decoded and read: the data block
// decoded as UTF-8 text (its decrypted bytes once, no UTF-16 text of its length), and the
// reader's limit on the texts it makes (the inbox's tests read a 10 MB letter under it).
#include "game/base/Encryption.h"
#include "game/base/Http.h"
#include "game/base/Json.h"
#include "game/base/ServerText.h"
#include "game/base/server/GameServerResponse.h"
#include "game/data/player/InboxRecords.h"
#include "game/tests/GameTestSupport.h"
#include "objrt/enc.h"

#include <gc/gc.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace
{
using objrt::Ref;
using System::String;

// The managed bytes allocated while the call runs.
size_t ManagedBytes(const std::function<void()>& call)
{
    const size_t before = GC_get_total_bytes();
    call();
    return GC_get_total_bytes() - before;
}

class AnswerCopiesTest : public game_test::GameFixture
{
protected:
    void SetUp() override
    {
        game_test::GameFixture::SetUp();
        Ref<String> key = UlviBase::HttpTask::S().e_token;
        m_HadKey = key != nullptr;
        m_Key = objrt::ToUtf8(key);
        UlviBase::HttpTask::S().e_token = String::NewUtf8("answer-key");
    }
    void TearDown() override
    {
        UlviBase::HttpTask::S().e_token = m_HadKey ? String::NewUtf8(m_Key) : Ref<String>(nullptr);
        game_test::GameFixture::TearDown();
    }
    // The data block the game server sends for the text: RC4 under the response key, Base64.
    static Ref<String> Block(const std::string& text)
    {
        auto rc4 = objrt::New<VantaExtensions::RC4>(UlviBase::HttpTask::S().e_token);
        Ref<objrt::Array<uint8_t>> bytes = objrt::Array<uint8_t>::New(static_cast<int32_t>(text.size()));
        std::memcpy(bytes->Data(), text.data(), text.size());
        return objrt::enc::ToBase64String(rc4->Encrypt(bytes));
    }
    bool m_HadKey = false;
    std::string m_Key;
};

TEST_F(AnswerCopiesTest, ADataBlockIsDecodedAsTheTextDecodeBlockGivesWithItsBytesOnce)
{
    const struct
    {
        const char* name;
        std::string text;
    } cases[] = {
        {"ASCII", R"({"a": "plain"})"},
        {"well-formed UTF-8", "{\"a\": \"caf\xC3\xA9 \xF0\x9F\x98\x80\"}"},
        {"ill-formed bytes", "{\"a\": \"\xFF\xC3 x\"}"},
        {"empty", ""},
    };
    for (const auto& c : cases)
    {
        Ref<String> block = Block(c.text);
        EXPECT_EQ(UlviBase::answer::DecodeBlockText(block, "call_data"),
                  objrt::ToUtf8(UlviBase::answer::DecodeBlock(block, "call_data")))
            << c.name;
    }
    EXPECT_THROW(UlviBase::answer::DecodeBlockText(nullptr, "call_data"), objrt::ManagedException);

    // Of an 8 MB block the decoded bytes are the one managed copy (the Base64 text is the
    // answer's own); the UTF-16 path made the bytes twice and a text of twice their size.
    const std::string text(8 << 20, 'L');
    Ref<String> block = Block(text);
    std::string decoded;
    const size_t asText = ManagedBytes([&] { decoded = UlviBase::answer::DecodeBlockText(block, "call_data"); });
    EXPECT_EQ(decoded, text);
    const size_t asUtf16 = ManagedBytes([&] { UlviBase::answer::DecodeBlock(block, "call_data"); });
    std::printf("an 8 MB block decoded: %zu kB managed as UTF-8 text, %zu kB as UTF-16 text\n", asText / 1024,
                asUtf16 / 1024);
    EXPECT_LT(asText, text.size() + (1u << 20));
    EXPECT_GT(asUtf16, 2 * text.size());
}

// The reader's cut under a limit, and the length it records, for the texts a screen
// bounds afterwards.
TEST_F(AnswerCopiesTest, ATextLimitCutsWholeCharactersAndKeepsTheLengthItHad)
{
    const struct
    {
        const char* name;
        std::string text;  // the JSON string's contents
        int32_t limit;
        int32_t kept;      // units kept
        int64_t original;  // OriginalLength; -1 when not cut
    } cases[] = {
        {"short", "abc", 5, 3, -1},
        {"at the limit", "abcde", 5, 5, -1},
        {"past it", "abcdefg", 5, 5, 7},
        {"a pair would be halved", "abcd\xF0\x9F\x98\x80", 5, 4, 6},
        {"two-byte characters", "\xC3\xA9\xC3\xA9\xC3\xA9", 2, 2, 3},
        {"more bytes than units, within it", "\xC3\xA9\xC3\xA9\xC3\xA9", 3, 3, -1},
    };
    for (const auto& c : cases)
    {
        UlviBase::Json::TextLimit limit(c.limit);
        Ref<game::InboxObject> letter =
            UlviBase::Json::Read<game::InboxObject>(R"({"message": ")" + c.text + R"("})");
        ASSERT_TRUE(letter) << c.name;
        EXPECT_EQ(letter->message->Length(), c.kept) << c.name;
        EXPECT_EQ(UlviBase::Json::OriginalLength(letter->message.Get()), c.original) << c.name;
    }
    // Without a limit a text is read whole; past its scope no length is kept.
    Ref<game::InboxObject> whole = UlviBase::Json::Read<game::InboxObject>(R"({"message": "abcdefg"})");
    EXPECT_EQ(whole->message->Length(), 7);
    Ref<game::InboxObject> cut;
    {
        UlviBase::Json::TextLimit limit(2);
        cut = UlviBase::Json::Read<game::InboxObject>(R"({"message": "abcdefg"})");
    }
    EXPECT_EQ(UlviBase::Json::OriginalLength(cut->message.Get()), -1);
    // Read in place, the same record.
    std::string text = R"({"message": "in place", "message_id": 4})";
    Ref<game::InboxObject> inPlace = UlviBase::Json::ReadInPlace<game::InboxObject>(std::move(text));
    ASSERT_TRUE(inPlace);
    EXPECT_EQ(objrt::ToUtf8(inPlace->message), "in place");
    EXPECT_EQ(inPlace->message_id, 4);
}
}
