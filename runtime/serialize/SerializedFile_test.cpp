// The serialized-file reader: header and metadata guards, the object table, and the
// content writer checked against a file laid out byte by byte.
#include "runtime/serialize/SerializedFile.h"

#include "runtime/serialize/SerializeTestSupport.h"
#include "tools/serialized/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace serialize_test;
using Bytes = std::vector<uint8_t>;

namespace
{
// One TestOther (path id 1, m_Speed 2.5) in a version 9 little-endian file, from the
// format's tables.
Bytes HandWrittenFile()
{
    // The sizes add up as follows: 8 bytes of version text, four 4-byte fields, one 20-byte entry,
    // a 4-byte count and one NUL make 49. With the 20-byte header that is 69, 11 bytes of padding
    // lead to 80, and 4 bytes of data end at 84. The tests patch fields by these positions, so a
    // changed length here shifts them.
    Bytes file = {
        // header: metadata size 49, file size 84, version 9, data offset 80, little-endian
        0, 0, 0, 49, 0, 0, 0, 84, 0, 0, 0, 9, 0, 0, 0, 80, 0, 0, 0, 0,
        // metadata (offset 20): engine version text
        '4', '.', '6', '.', '4', 'p', '4', 0,
        9, 0, 0, 0,  // target platform
        0, 0, 0, 0,  // type-tree flag
        0, 0, 0, 0,  // long path id flag
        1, 0, 0, 0,  // object count
        1, 0, 0, 0,  // (44) path id
        0, 0, 0, 0,  // (48) byte start
        4, 0, 0, 0,  // (52) byte size
        10, 0, 0, 0, // (56) type id
        10, 0,       // (60) class id
        0, 0,        // (62) is-destroyed
        0, 0, 0, 0,  // external reference count
        0,           // trailing text
        // padding up to the data offset
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        // data (offset 80): m_Speed
        0x00, 0x00, 0x20, 0x40};
    return file;
}

// For the header fields, which are big-endian whatever the byte order of the metadata.
void PutBE32(Bytes& bytes, size_t at, uint32_t value)
{
    bytes[at] = uint8_t(value >> 24);
    bytes[at + 1] = uint8_t(value >> 16);
    bytes[at + 2] = uint8_t(value >> 8);
    bytes[at + 3] = uint8_t(value);
}

// Copies in host order, so it gives little-endian bytes only on a little-endian machine. Meant for
// the metadata fields of the hand-written file.
void PutLE32(Bytes& bytes, size_t at, uint32_t value)
{
    std::memcpy(&bytes[at], &value, 4);
}

class SerializedFileTest : public ::testing::Test
{
protected:
    void SetUp() override { Start(); }

    // Opens the bytes as a memory stream; the bytes must stay alive with the reader.
    bool Open(const Bytes& bytes, uint32_t options = 0, uint32_t startOffset = 0)
    {
        // Copied into the fixture first, because the reader works on the blocks it is given and a
        // caller may pass a temporary.
        data = bytes;
        // The whole file is passed as a single block, so test files must fit the 102,400 bytes of
        // one.
        block = data.data();
        file = std::make_unique<SerializedFile>();
        // The file object stays after a failed open, but the tests use it further only after a
        // successful one.
        return file->OpenFromMemory(&block, data.size(), startOffset, options);
    }

    static Bytes WriterFile(const std::string& engine, bool withObject, uint32_t version = 9)
    {
        serialized::SerializedFileWriter writer;
        writer.engineVersion = engine;
        writer.formatVersion = version;
        // Without the object the table is empty, which is what exempts a file from the engine
        // version check.
        if (withObject)
        {
            serialized::FieldWriter fields;
            fields.Float(2.5f);
            writer.AddObject(1, TestOther::kClassID, fields.Bytes());
        }
        return writer.Write();
    }

    // Members are destroyed in reverse order, so the file and its reader go before the block
    // pointer and the bytes they refer to.
    Bytes data;
    uint8_t* block = nullptr;
    std::unique_ptr<SerializedFile> file;
};

TEST_F(SerializedFileTest, WriterMatchesTheHandWrittenFileAndTheReaderReadsIt)
{
    Bytes hand = HandWrittenFile();
    // Comparing with bytes laid out by hand keeps the writer and the reader from agreeing on a
    // shared mistake; the other tests then build on the writer.
    EXPECT_EQ(WriterFile("4.6.4p4", true), hand);

    ASSERT_TRUE(Open(hand));
    EXPECT_EQ(file->GetTargetPlatform(), 9);
    EXPECT_TRUE(file->IsAvailable(1));
    EXPECT_FALSE(file->IsAvailable(2));
    EXPECT_EQ(file->GetClassIDOfObject(1), TestOther::kClassID);
    EXPECT_EQ(file->GetClassIDOfObject(2), -1);
    ASSERT_EQ(file->GetObjects().size(), 1u);
    // The entry stores 0, and the data offset of 80 has been added.
    EXPECT_EQ(file->GetObjects()[0].byteStart, 80);
    EXPECT_EQ(file->GetHighestPathID(), 1);

    objects_test::LogCapture log;
    // A null slot makes LoadObjectData produce the object; the test then owns it and destroys it
    // at the end.
    Object* object = nullptr;
    file->LoadObjectData(1, 0, kCreateObjectDefault, true, object);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(static_cast<TestOther*>(object)->speed, 2.5f);
    EXPECT_TRUE(object->IsPersistent());
    // No bits are added, since the file was not opened as a built-in resource.
    EXPECT_EQ(object->GetHideFlags(), 0);
    // An empty log also shows that the read consumed exactly the 4 bytes the entry claims.
    EXPECT_TRUE(log.All().empty());
    DestroyObjectNow(object);
}

TEST_F(SerializedFileTest, HeaderGuards)
{
    const Bytes good = HandWrittenFile();
    struct Case
    {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        void (*patch)(Bytes&);
        bool opens;
    };
    // Header fields sit at 0 (metadata size), 4 (file size), 8 (version), 12 (data offset) and 16
    // (byte order); in the metadata, 28 is the target, 40 the object count, 52 the byte size and
    // 64 the reference count. The two data offset cases set the byte size to 0 so that only the
    // offset decides: an empty object at 84 ends within the 84-byte file, while 85 lies outside.
    const Case cases[] = {
        {"unchanged", [](Bytes&) {}, true},
        {"19 bytes", [](Bytes& b) { b.resize(19); }, false},
        {"version 1", [](Bytes& b) { PutBE32(b, 8, 1); }, false},
        {"version 10", [](Bytes& b) { PutBE32(b, 8, 10); }, false},
        {"metadata size all ones", [](Bytes& b) { PutBE32(b, 0, 0xFFFFFFFFu); }, false},
        {"metadata beyond the file", [](Bytes& b) { PutBE32(b, 0, 0x7FFFFFF0u); }, false},
        {"file size beyond the stream", [](Bytes& b) { PutBE32(b, 4, 85); }, false},
        {"data offset at the end", [](Bytes& b) { PutBE32(b, 12, 80 + 4); PutLE32(b, 52, 0); }, true},
        {"data offset beyond the end", [](Bytes& b) { PutBE32(b, 12, 85); PutLE32(b, 52, 0); }, false},
        {"byte order 2", [](Bytes& b) { b[16] = 2; }, false},
        {"object reaching one byte past the data", [](Bytes& b) { PutLE32(b, 52, 5); }, false},
        {"negative byte size", [](Bytes& b) { PutLE32(b, 52, 0xFFFFFFFFu); }, false},
        {"object count beyond the block", [](Bytes& b) { PutLE32(b, 40, 0x7FFFFFFFu); }, false},
        {"reference count beyond the block", [](Bytes& b) { PutLE32(b, 64, 1000); }, false},
        {"target platform 8", [](Bytes& b) { b[28] = 8; }, false},
    };
    for (const Case& c : cases)
    {
        // Each case patches a fresh copy, so no change carries over to the next.
        Bytes bytes = good;
        c.patch(bytes);
        objects_test::LogCapture log;
        EXPECT_EQ(Open(bytes), c.opens) << c.name;
    }
}

TEST_F(SerializedFileTest, CorruptedMetadataIsReportedAndTargetNamed)
{
    Bytes bytes = HandWrittenFile();
    // The metadata starts at 20 and the version text takes 8 bytes, which puts the platform at 28.
    bytes[28] = 8; // target platform
    objects_test::LogCapture log;
    EXPECT_FALSE(Open(bytes));
    EXPECT_EQ(log.CountMessages("The file can not be loaded because it was created for another build target that is not "
                        "compatible with this platform.\nPlease make sure to build asset bundles using the build "
                        "target platform that it is used by.\nFile's Build target is: 8"),
              1);
    // A reader over memory gives 'none' as its path. This message comes in addition to the one
    // about the target.
    EXPECT_EQ(log.CountMessages("Failed to read file 'none' because it is corrupted."), 1);

    // Every metadata block cut short fails; only the trailing text may run to the end.
    for (uint32_t size = 0; size < 49; ++size)
    {
        Bytes cut = HandWrittenFile();
        PutBE32(cut, 0, size);
        // Size 48 drops only the final NUL, and a text starting at the block's end reads as empty.
        // Size 47 already leaves 3 of the 4 bytes of the reference count, so that read fails.
        EXPECT_EQ(Open(cut), size == 48) << size;
    }
}

TEST_F(SerializedFileTest, EngineVersionCheck)
{
    struct Case
    {
        const char* version;
        bool withObject;
        uint32_t options;
        bool opens;
    };
    // After a newline only the rest counts: "1" passes, while "2" and an empty rest fail even
    // behind the right version. The last two cases pass with a wrong version, one because there is
    // no object to load and one because of the option.
    const Case cases[] = {
        {"4.6.4p4", true, 0, true},
        {"4.6.4p5", true, 0, false},
        {"anything\n1", true, 0, true},
        {"4.6.4p4\n2", true, 0, false},
        {"4.6.4p4\n", true, 0, false},
        {"3.0.0", false, 0, true},                                 // empty table
        {"3.0.0", true, SerializedFile::kBuiltinResourceFile, true}, // built-in resources
    };
    for (const Case& c : cases)
    {
        objects_test::LogCapture log;
        EXPECT_EQ(Open(WriterFile(c.version, c.withObject), c.options), c.opens) << c.version;
        if (!c.opens)
        {
            // The refused text is quoted unchanged, with its newline where it has one.
            EXPECT_EQ(log.CountMessages(std::string("Invalid serialized file version. File: \"none\". Expected version: "
                                            "4.6.4p4. Actual version: ") +
                                c.version + "."),
                      1)
                << c.version;
        }
    }

    // A file with type trees is accepted after the warning, whatever its version.
    serialized::SerializedFileWriter writer;
    // This version would be refused for a file with an object if the type-tree flag were 0.
    writer.engineVersion = "1.0";
    writer.typeTreeFlag = 1;
    writer.AddObject(1, TestOther::kClassID, Bytes{0, 0, 0, 0});
    objects_test::LogCapture log;
    EXPECT_TRUE(Open(writer.Write()));
    EXPECT_EQ(log.CountMessages("Serialized file contains typetrees but the target can't use them. Will ignore typetrees."),
              1);
}

TEST_F(SerializedFileTest, TableEntries)
{
    serialized::SerializedFileWriter writer;
    writer.longPathIDs = true;
    // The id is 2^32 + 5, of which the reader keeps the low 32 bits, 5. The writer stores 1012 as
    // both type and class, and the reader turns each into 1011.
    writer.AddObject((int64_t(1) << 32) | 5, 1012, Bytes{});
    // Read after the 24-byte entry, so a wrong entry size would also spoil this name.
    writer.AddExternalReference("other.assets");
    ASSERT_TRUE(Open(writer.Write()));
    ASSERT_EQ(file->GetObjects().size(), 1u);
    EXPECT_EQ(file->GetObjects()[0].pathID, 5);
    EXPECT_EQ(file->GetObjects()[0].classID, 1011);
    EXPECT_EQ(file->GetObjects()[0].typeID, 1011);
    ASSERT_EQ(file->GetExternalReferenceCount(), 1u);
    EXPECT_EQ(file->GetExternalReference(0).pathName, "other.assets");

    // Destroying an unknown id adds a destroyed entry at its sorted place.
    EXPECT_FALSE(file->DestroyObject(3));
    EXPECT_FALSE(file->IsAvailable(3));
    ASSERT_EQ(file->GetObjects().size(), 2u);
    EXPECT_EQ(file->GetObjects()[0].pathID, 3);
    // A known id is only marked, and the call answers true.
    EXPECT_TRUE(file->DestroyObject(5));
    EXPECT_FALSE(file->IsAvailable(5));
    std::vector<int32_t> loadable;
    file->GetLoadableObjectIDs(loadable);
    // Both entries are destroyed by now, so the list is empty whether or not class 1011 can be
    // produced.
    EXPECT_TRUE(loadable.empty());
}

TEST_F(SerializedFileTest, OlderLayoutsAndBigEndianFiles)
{
    // Before version 7 there is no engine version text: only files exempt from the
    // check (built-in resources) can hold objects.
    {
        objects_test::LogCapture log;
        // The writer is given the right version text, but format 6 has no place for it, so the
        // reader compares an empty one and refuses the object. Format 8 stores it and passes.
        EXPECT_FALSE(Open(WriterFile("4.6.4p4", true, 6)));
        EXPECT_TRUE(Open(WriterFile("4.6.4p4", true, 8)));
    }
    // These cross the steps of the layout: 5 adds the GUID, type and trailing text, 6 another text
    // for each reference, and 8 comes with the version text, the long id flag and the target
    // platform.
    for (uint32_t version : {0u, 2u, 5u, 6u, 8u})
    {
        // The built-in option is needed for the versions below 7 and is used for all of them,
        // which is also why the hide flags are 15 below.
        ASSERT_TRUE(Open(WriterFile("4.6.4p4", true, version), SerializedFile::kBuiltinResourceFile)) << version;
        // Null again in each round, so every version produces its own object instead of refilling
        // an earlier one.
        Object* object = nullptr;
        file->LoadObjectData(1, 0, kCreateObjectDefault, true, object);
        ASSERT_NE(object, nullptr) << version;
        EXPECT_EQ(static_cast<TestOther*>(object)->speed, 2.5f) << version;
        EXPECT_EQ(object->GetHideFlags(), 15);
        DestroyObjectNow(object);
    }

    // A big-endian file lists its objects; they keep the state production gave them.
    serialized::SerializedFileWriter writer;
    writer.bigEndian = true;
    // The field data is written in the same byte order as the rest of the file, although the
    // reader does not get to it.
    serialized::FieldWriter fields(true);
    fields.Float(2.5f);
    writer.AddObject(4, TestOther::kClassID, fields.Bytes());
    ASSERT_TRUE(Open(writer.Write()));
    EXPECT_TRUE(file->IsSwapped());
    // A right platform number shows that the metadata was swapped while reading; unswapped, it
    // would have been refused.
    EXPECT_EQ(file->GetTargetPlatform(), 9);
    std::vector<int32_t> loadable;
    file->GetLoadableObjectIDs(loadable);
    EXPECT_EQ(loadable, std::vector<int32_t>{4});
    Object* object = nullptr;
    file->LoadObjectData(4, 0, kCreateObjectDefault, false, object);
    ASSERT_NE(object, nullptr);
    // The file holds 2.5, so 0 proves that the data was left unread.
    EXPECT_EQ(static_cast<TestOther*>(object)->speed, 0.0f);
    DestroyObjectNow(object);
}

TEST_F(SerializedFileTest, ObjectReads)
{
    // Entry 1 claims 8 bytes for a 4-byte object; entry 2 is destroyed; entry 3 has
    // a class that cannot be produced.
    serialized::SerializedFileWriter writer;
    // The first four bytes are 2.5 as a little-endian float; the four nines are the surplus that
    // should be reported.
    writer.AddObject(1, TestOther::kClassID, Bytes{0, 0, 0x20, 0x40, 9, 9, 9, 9});
    // The last argument sets the entry's destroyed field.
    writer.AddObject(2, TestOther::kClassID, Bytes{0, 0, 0, 0}, 1);
    // Walks down from the highest class id to the first one without a record, so the test depends
    // on no fixed number staying unused.
    int unknownClass = kClassIDLimit - 1;
    while (Object::ClassIDToRecord(unknownClass))
        --unknownClass;
    writer.AddObject(3, unknownClass, Bytes{});
    ASSERT_TRUE(Open(writer.Write(), SerializedFile::kBuiltinResourceFile));

    // Created after the open, so the counts below concern the loads only.
    objects_test::LogCapture log;
    Object* object = nullptr;
    file->LoadObjectData(1, 0, kCreateObjectDefault, true, object);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(static_cast<TestOther*>(object)->speed, 2.5f);
    // The surplus is reported, yet the object is kept and its speed is right.
    EXPECT_EQ(log.CountMessages("Mismatched serialization in the builtin class 'TestOther'. (Read 4 bytes but expected 8 "
                        "bytes)"),
              1);
    EXPECT_EQ(object->GetHideFlags(), 15); // built-in resource

    // A destroyed entry is not read, not even into a given object.
    static_cast<TestOther*>(object)->speed = 7;
    // A second pointer to the same object, so that the load may touch its slot without losing the
    // one the test still has to destroy.
    Object* slot = object;
    file->LoadObjectData(2, 0, kCreateObjectDefault, true, slot);
    EXPECT_EQ(static_cast<TestOther*>(object)->speed, 7.0f);

    Object* none = nullptr;
    file->LoadObjectData(3, 0, kCreateObjectDefault, true, none);
    // When production fails the slot stays null and the class id is logged.
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(log.CountMessages("Could not produce class with ID " + std::to_string(unknownClass)), 1);
    DestroyObjectNow(object);
}

TEST_F(SerializedFileTest, ContentTextDescribesAFile)
{
    serialized::SerializedFileWriter writer;
    std::string error;
    // The text names no engine version, platform or offsets, so the equality below also pins the
    // writer's defaults. Class 10 is TestOther, and a # starts a comment.
    ASSERT_TRUE(serialized::ParseContentText("# one object\n"
                                             "object 1 10   # TestOther\n"
                                             "  float m_Speed 2.5\n",
                                             writer, error))
        << error;
    EXPECT_EQ(writer.Write(), HandWrittenFile());

    serialized::SerializedFileWriter bad;
    EXPECT_FALSE(serialized::ParseContentText("object 1 NoSuchClass\n", bad, error));
    EXPECT_EQ(error, "line 1: unknown class 'NoSuchClass'");
    // A field needs an object before it, and the failed text above has added none.
    EXPECT_FALSE(serialized::ParseContentText("float m_Speed 1\n", bad, error));
    // The value is not a number; the error names the field's type word and the line within this
    // text.
    EXPECT_FALSE(serialized::ParseContentText("object 1 Transform\n  float m_X one\n", bad, error));
    EXPECT_EQ(error, "line 2: bad field 'float'");

    // Several descriptions of one file share its path ids.
    serialized::SerializedFileWriter joined;
    ASSERT_TRUE(serialized::ParseContentText("object 1 10\n  float m_Speed 1\n", joined, error)) << error;
    // The repeated id is found on the second line of the same text.
    EXPECT_FALSE(serialized::ParseContentText("object 2 10\nobject 2 10\n", joined, error));
    EXPECT_EQ(error, "line 2: path id 2 is given twice");
    // Here the clash is with id 1 from the first text, and the line count starts at 1 again for
    // each call.
    EXPECT_FALSE(serialized::ParseContentText("object 1 10\n", joined, error));
    EXPECT_EQ(error, "line 1: path id 1 is given twice");
    // The two refused texts have not made the writer unusable: a new id is still accepted.
    EXPECT_TRUE(serialized::ParseContentText("object 3 10\n  float m_Speed 3\n", joined, error)) << error;
    EXPECT_TRUE(joined.HasObject(3));
}
}

// A stand-in for a class whose subsystem is not linked reads only its base's fields; the
// rest of its record is no layout fault and is not reported, and the object stays.
class SerializedFileStandInTest : public SerializedFileTest
{
};

TEST_F(SerializedFileStandInTest, LongerRecordOfAStandInIsNotReportedAndTheObjectKept)
{
    const Object::ClassRecord* standIn = nullptr;
    // Takes the first placeholder class that is not abstract, since the test has to produce an
    // object of it. Which class that is depends on what the test program links.
    for (int id = 1; id < kClassIDLimit && !standIn; ++id)
        if (const Object::ClassRecord* record = Object::ClassIDToRecord(id))
            if (record->isPlaceholder && !record->isAbstract)
                standIn = record;
    ASSERT_NE(standIn, nullptr);

    serialized::SerializedFileWriter writer;
    // The zeros are meant to run well past the base fields, so that a large part of the record
    // stays unread.
    writer.AddObject(1, standIn->classID, Bytes(256, 0));
    // The counterpart in the same file: a linked class with 4 surplus bytes, to show that the
    // silence is tied to the placeholder.
    writer.AddObject(2, TestOther::kClassID, Bytes{0, 0, 0x20, 0x40, 9, 9, 9, 9});
    ASSERT_TRUE(Open(writer.Write()));
    objects_test::LogCapture log;
    Object* object = nullptr;
    file->LoadObjectData(1, 0, kCreateObjectDefault, false, object);
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->IsPlaceholder());
    // Only errors are looked at, so a message of another level would not fail the test.
    EXPECT_TRUE(log.Texts(kLogError).empty());
    DestroyObjectNow(object);

    // A class that is linked still reports its longer record.
    Object* other = nullptr;
    file->LoadObjectData(2, 0, kCreateObjectDefault, false, other);
    ASSERT_NE(other, nullptr);
    // The whole list is compared, so this one message must be the only error from both loads.
    EXPECT_EQ(log.Texts(kLogError),
              std::vector<std::string>{
                  "Mismatched serialization in the builtin class 'TestOther'. (Read 4 bytes but expected 8 bytes)"});
    DestroyObjectNow(other);
}
