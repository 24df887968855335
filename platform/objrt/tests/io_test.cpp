// Files, folders and paths with the managed IO exceptions, in a temporary folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "TestClasses.h"
#include "objrt/enc.h"
#include "objrt/io.h"

using namespace objrt_test;
using objrt::Ref;
namespace io = objrt::io;

namespace
{
class Files : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* base = std::getenv("TMPDIR");
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/objrt-io-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        m_Root = tmpl;
    }
    void TearDown() override
    {
        if (!m_Root.empty())
            io::DeleteDirectory(P(""), true);
    }
    StringRef P(const std::string& rel) const { return String::NewUtf8(rel.empty() ? m_Root : m_Root + "/" + rel); }
    std::string m_Root;
};
}

TEST_F(Files, WholeFileReadsAndWrites)
{
    io::WriteAllText(P("a.txt"), S("héllo\nworld"));
    EXPECT_TRUE(io::FileExists(P("a.txt")));
    EXPECT_EQ(io::ReadAllText(P("a.txt"))->ToUtf8(), "héllo\nworld");
    EXPECT_EQ(io::FileLength(P("a.txt")), 12);
    auto lines = io::ReadAllLines(P("a.txt"));
    ASSERT_EQ(lines->Length(), 2);
    EXPECT_EQ((*lines)[1]->ToUtf8(), "world");
    io::AppendAllText(P("a.txt"), S("!\r\nmore"));
    EXPECT_EQ(io::ReadAllLines(P("a.txt"))->Length(), 3);
    // Overwrite leaves no temporary file behind.
    io::WriteAllBytes(P("a.txt"), objrt::enc::Utf8GetBytes(S("x")));
    EXPECT_EQ(io::ReadAllBytes(P("a.txt"))->Length(), 1);
    EXPECT_EQ(io::GetFiles(P(""))->Length(), 1);
    io::AppendAllText(P("new.log"), S("line"));   // append creates
    EXPECT_EQ(io::ReadAllText(P("new.log"))->ToUtf8(), "line");
    io::CopyFile(P("new.log"), P("copy.log"));
    EXPECT_THROW(io::CopyFile(P("new.log"), P("copy.log")), objrt::Thrown<System::IO::IOException>);
    io::CopyFile(P("new.log"), P("copy.log"), true);
    io::MoveFile(P("copy.log"), P("moved.log"));
    EXPECT_FALSE(io::FileExists(P("copy.log")));
    io::DeleteFile(P("moved.log"));
    io::DeleteFile(P("moved.log"));   // missing: not an error
    EXPECT_FALSE(io::FileExists(P("moved.log")));
}

TEST_F(Files, FailuresRaiseTheIOExceptions)
{
    EXPECT_THROW(io::ReadAllBytes(P("missing.bin")), objrt::Thrown<System::IO::FileNotFoundException>);
    EXPECT_THROW(io::ReadAllText(P("no/such/dir/file.txt")), objrt::Thrown<System::IO::DirectoryNotFoundException>);
    EXPECT_THROW(io::WriteAllText(P("no/such/dir/file.txt"), S("x")), objrt::Thrown<System::IO::DirectoryNotFoundException>);
    io::CreateDirectory(P("folder"));
    EXPECT_THROW(io::ReadAllBytes(P("folder")), objrt::Thrown<System::UnauthorizedAccessException>);
    EXPECT_THROW(io::ReadAllBytes(nullptr), objrt::Thrown<System::ArgumentNullException>);
    EXPECT_THROW(io::ReadAllBytes(S("")), objrt::Thrown<System::ArgumentException>);
    EXPECT_THROW(io::DeleteDirectory(P("nothing")), objrt::Thrown<System::IO::DirectoryNotFoundException>);
    io::WriteAllText(P("folder/inner.txt"), S("x"));
    EXPECT_THROW(io::DeleteDirectory(P("folder")), objrt::Thrown<System::IO::IOException>);   // not empty
    io::WriteAllText(P("plain"), S("x"));
    EXPECT_THROW(io::CreateDirectory(P("plain")), objrt::Thrown<System::IO::IOException>);
    if (geteuid() != 0)   // root may read anything
    {
        io::WriteAllText(P("locked"), S("x"));
        chmod(P("locked")->ToUtf8().c_str(), 0);
        EXPECT_THROW(io::ReadAllBytes(P("locked")), objrt::Thrown<System::UnauthorizedAccessException>);
    }
}

TEST_F(Files, FoldersAndPaths)
{
    io::CreateDirectory(P("a/b/c"));
    io::CreateDirectory(P("a/b/c"));   // existing: fine
    EXPECT_TRUE(io::DirectoryExists(P("a/b/c")));
    for (const char* f : {"a/z.txt", "a/y.png", "a/x.txt"})
        io::WriteAllText(P(f), S(f));
    auto txt = io::GetFiles(P("a"), S("*.txt"));
    ASSERT_EQ(txt->Length(), 2);
    EXPECT_EQ((*txt)[0]->ToUtf8(), m_Root + "/a/x.txt");
    EXPECT_EQ(io::GetDirectories(P("a"))->Length(), 1);
    io::DeleteDirectory(P("a"), true);
    EXPECT_FALSE(io::DirectoryExists(P("a")));

    struct Case
    {
        StringRef (*fn)(const StringRef&);
        const char* in;
        const char* out;   // null: a null result
    };
    const Case cases[] = {
        {&io::GetFileName, "/data/save/state.json", "state.json"},
        {&io::GetFileName, "state.json", "state.json"},
        {&io::GetFileName, "/data/", ""},
        {&io::GetExtension, "/data/a.tar.gz", ".gz"},
        {&io::GetExtension, "/data.d/file", ""},
        {&io::GetFileNameWithoutExtension, "/x/y.png", "y"},
        {&io::GetDirectoryName, "/data/save/state.json", "/data/save"},
        {&io::GetDirectoryName, "/state.json", "/"},
        {&io::GetDirectoryName, "state.json", ""},
        {&io::GetDirectoryName, "/", nullptr},
    };
    for (const Case& tc : cases)
    {
        StringRef r = tc.fn(S(tc.in));
        if (tc.out)
            EXPECT_EQ(objrt::ToUtf8(r), tc.out) << tc.in;
        else
            EXPECT_FALSE(r) << tc.in;
    }
    EXPECT_EQ(io::Combine(S("/data"), S("Log/"))->ToUtf8(), "/data/Log/");
    EXPECT_EQ(io::Combine(S("/data/"), S("x"))->ToUtf8(), "/data/x");
    EXPECT_EQ(io::Combine(S("/data"), S("/abs"))->ToUtf8(), "/abs");
    EXPECT_EQ(io::ChangeExtension(S("/a.b/c.txt"), S("json"))->ToUtf8(), "/a.b/c.json");
    EXPECT_EQ(io::ChangeExtension(S("/a.b/c"), S(".bak"))->ToUtf8(), "/a.b/c.bak");
}
