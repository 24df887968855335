// Web forms: the URL-encoded and multipart bodies byte for byte, the content type,
// file names and types of binary fields, header-safe field names, the boundary, and
// the transcoder's escapes.
#include "api/services/WWW.h"
#include "api/services/WWWForm.h"

#include "objrt/exceptions.h"
#include "objrt/string.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
namespace VE = VantaEngine;
using objrt::Ref;
using System::String;
using Bytes = objrt::Array<uint8_t>;

Ref<String> S(const char* utf8)
{
    return String::NewUtf8(utf8);
}

Ref<Bytes> B(const std::string& bytes)
{
    Ref<Bytes> array = Bytes::New(static_cast<int32_t>(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i)
        (*array)[static_cast<int32_t>(i)] = static_cast<uint8_t>(bytes[i]);
    return array;
}

std::string Text(const Ref<Bytes>& bytes)
{
    std::string text;
    for (int32_t i = 0; i < bytes->Length(); ++i)
        text += static_cast<char>((*bytes)[i]);
    return text;
}

std::string ContentType(const Ref<VE::WWWForm>& form)
{
    Ref<System::Collections::Hashtable> headers = form->get_headers();
    EXPECT_EQ(headers->get_Count(), 1);
    return objrt::ToUtf8(headers->get_Item(S("Content-Type")).Cast<String>());
}

std::string Boundary(const Ref<VE::WWWForm>& form)
{
    return Text(form->boundary);
}

TEST(WWWFormTest, TextFieldsAreUrlEncoded)
{
    Ref<VE::WWWForm> empty = objrt::New<VE::WWWForm>();
    EXPECT_EQ(empty->get_data()->Length(), 0);
    EXPECT_EQ(ContentType(empty), "application/x-www-form-urlencoded");

    Ref<VE::WWWForm> form = objrt::New<VE::WWWForm>();
    form->AddField(S("name"), S("a b"));
    form->AddField(S("x"), S("1+1"));
    form->AddField(S("city/\xC3\xA9"), S("\xC3\xA9~*()-._"));
    form->AddField(S("name"), S("again"));
    EXPECT_EQ(Text(form->get_data()), "name=a+b&x=1%2b1&city%2f%c3%a9=%c3%a9~*()-._&name=again");
    EXPECT_EQ(Text(form->get_data()), Text(form->get_data()));
    EXPECT_EQ(ContentType(form), "application/x-www-form-urlencoded");
    EXPECT_EQ(objrt::ToUtf8(form->types->get_Item(0)), "text/plain; charset=\"utf-8\"");
    EXPECT_FALSE(form->fileNames->get_Item(0));

    // Another encoding gives its bytes and its web name.
    form->AddField(S("l"), S("\xC3\xA9"), objrt::enc::Encoding::Latin1);
    EXPECT_EQ(objrt::ToUtf8(form->types->get_Item(4)), "text/plain; charset=\"iso-8859-1\"");
    EXPECT_EQ(Text(form->get_data()).substr(Text(form->get_data()).size() - 6), "&l=%e9");
}

TEST(WWWFormTest, BinaryFieldsTakeTheirNameAndTypeFromThePngSignature)
{
    const std::string signature = "\x89PNG\r\n\x1A\n";
    struct Case
    {
        std::string contents;
        const char* fileName;
        const char* mimeType;
        const char* expectedFile;
        const char* expectedType;
    };
    const Case cases[] = {
        {signature, nullptr, nullptr, "f.dat", "application/octet-stream"},
        {signature + "x", nullptr, nullptr, "f.png", "image/png"},
        {"abc", nullptr, nullptr, "f.dat", "application/octet-stream"},
        {signature + "x", "pic.bin", "text/csv", "pic.bin", "text/csv"},
    };
    for (const Case& c : cases)
    {
        Ref<VE::WWWForm> form = objrt::New<VE::WWWForm>();
        Ref<Bytes> contents = B(c.contents);
        form->AddBinaryData(S("f"), contents, c.fileName ? S(c.fileName) : nullptr,
                            c.mimeType ? S(c.mimeType) : nullptr);
        EXPECT_EQ(objrt::ToUtf8(form->fileNames->get_Item(0)), c.expectedFile) << c.contents.size();
        EXPECT_EQ(objrt::ToUtf8(form->types->get_Item(0)), c.expectedType) << c.contents.size();
        EXPECT_EQ(form->formData->get_Item(0).Raw(), contents.Raw()); // the array itself
        EXPECT_TRUE(form->containsFiles);
    }

    // Null contents raise, after the form became multipart.
    Ref<VE::WWWForm> form = objrt::New<VE::WWWForm>();
    EXPECT_THROW(form->AddBinaryData(S("f"), nullptr, nullptr), objrt::Thrown<System::NullReferenceException>);
    EXPECT_EQ(ContentType(form), "multipart/form-data; boundary=\"" + Boundary(form) + "\"");
}

TEST(WWWFormTest, MultipartBodyByteForByte)
{
    Ref<VE::WWWForm> form = objrt::New<VE::WWWForm>();
    form->AddField(S("a"), S("b"));
    form->AddBinaryData(S("f"), B(std::string("\x01\x02", 2)), nullptr);
    const std::string boundary = Boundary(form);
    const std::string expected = "\r\n--" + boundary + "\r\n" + "Content-Type: text/plain; charset=\"utf-8\"\r\n" +
                                 "Content-disposition: form-data; name=\"a\"" + "\r\n\r\nb" + "\r\n--" + boundary +
                                 "\r\n" + "Content-Type: application/octet-stream\r\n" +
                                 "Content-disposition: form-data; name=\"f\"; filename=\"f.dat\"" + "\r\n\r\n" +
                                 std::string("\x01\x02", 2) + "\r\n--" + boundary + "--\r\n";
    EXPECT_EQ(Text(form->get_data()), expected);
    EXPECT_EQ(Text(form->get_data()), expected);
    EXPECT_EQ(ContentType(form), "multipart/form-data; boundary=\"" + boundary + "\"");
}

TEST(WWWFormTest, MultipartNamesAreHeaderSafe)
{
    struct Case
    {
        const char* name;
        const char* sent;
    };
    for (const Case& c : {Case{"\xC3\xA4", "=?utf-8?Q?=C3=A4?="}, Case{"a=?b", "=?utf-8?Q?a=3D=3Fb?="},
                          Case{"a b", "a b"}, Case{"x_y", "x_y"}})
    {
        Ref<VE::WWWForm> form = objrt::New<VE::WWWForm>();
        form->AddBinaryData(S(c.name), B("1"), S("file"));
        const std::string body = Text(form->get_data());
        EXPECT_NE(body.find(std::string("name=\"") + c.sent + "\"; filename=\"file\""), std::string::npos)
            << c.name << ": " << body;
    }
}

TEST(WWWFormTest, EachFormDrawsItsOwnAlphanumericBoundary)
{
    Ref<VE::WWWForm> first = objrt::New<VE::WWWForm>();
    Ref<VE::WWWForm> second = objrt::New<VE::WWWForm>();
    for (const Ref<VE::WWWForm>& form : {first, second})
    {
        const std::string boundary = Boundary(form);
        ASSERT_EQ(boundary.size(), 40u);
        for (char ch : boundary)
            EXPECT_TRUE((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')) << ch;
    }
    EXPECT_NE(Boundary(first), Boundary(second));
}

TEST(WWWFormTest, TranscoderEscapes)
{
    EXPECT_EQ(Text(VE::WWWTranscoder::URLEncode(B("a/b c_\x7F\x1F"))), "a%2fb+c_%7f%1f");
    // The quoted-printable set leaves a slash alone; upper-case hex where it escapes.
    EXPECT_EQ(objrt::ToUtf8(VE::WWWTranscoder::QPEncode(S("a/b c_=\xC3\xA4"), objrt::enc::Encoding::Utf8)),
              "a/b_c=5F=3D=C3=A4");
    EXPECT_EQ(Text(VE::WWWTranscoder::Encode(B("a/"), '=', '_', VE::WWWTranscoder::S().urlForbidden, true)), "a=2F");
    EXPECT_TRUE(VE::WWWTranscoder::SevenBitClean(B(" ~")));
    EXPECT_TRUE(VE::WWWTranscoder::SevenBitClean(B("")));
    EXPECT_FALSE(VE::WWWTranscoder::SevenBitClean(B("\x7F")));
    EXPECT_FALSE(VE::WWWTranscoder::SevenBitClean(S("\xC3\xA4"), objrt::enc::Encoding::Utf8));
    EXPECT_THROW(VE::WWWTranscoder::URLEncode(nullptr), objrt::Thrown<System::NullReferenceException>);
}

TEST(ScriptWWWEncodingTest, TheDefaultWebEncodingIsAsciiAndEncodesTheTranscoderTables)
{
    EXPECT_EQ(VE::WWW::get_DefaultEncoding(), objrt::enc::Encoding::Ascii);
    // The fixed tables are that encoding's bytes of their texts, one byte a character.
    const VE::WWWTranscoder::Statics& s = VE::WWWTranscoder::S();
    EXPECT_EQ(Text(s.ucHexChars), "0123456789ABCDEF");
    EXPECT_EQ(Text(s.lcHexChars), "0123456789abcdef");
    EXPECT_EQ(Text(s.urlForbidden), "@&;:<>=?\"'/\\!#%+$,{}|^[]`");
    EXPECT_EQ(Text(s.qpForbidden), "&;=?\"'%+_");
}
} // namespace
