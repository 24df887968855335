/*
 * Checks audio clips from the choice of a type by extension, through loading sounds and handing
 * out channels, to serialization. Clips with data come by two routes: a memory download that
 * InitFromDownload turns into a web clip, or bytes given with SetAudioData and loaded by Reload.
 * Tests that load sounds call MakeManager first, while those on modes, file callbacks and
 * serialized fields run without it. Expected lengths and formats follow from the sine waves the
 * tests generate as WAV data.
 */
#include "runtime/audio/AudioTestSupport.h"
#include "tests/support/LogCapture.h"

namespace
{
using namespace audio_test;
using vanta::test::LogCapture;

// Adds the download route to the shared fixture. The helper returns null when the clip refuses the
// download, so a test can check acceptance and refusal through one call.
class AudioClipTest : public AudioFixture
{
protected:
    // A clip from a download of the bytes (all of them arrived unless told otherwise).
    AudioClip* ClipFromDownload(const std::string& url, std::vector<uint8_t> bytes, bool stream, int type = 0,
                                bool compressed = false)
    {
        auto* download = new MemoryDownload(url, std::move(bytes), SIZE_MAX);
        download->Arrive(SIZE_MAX);
        AudioClip* clip = MakeObject<AudioClip>();
        const bool made = clip->InitFromDownload(download, stream, compressed, type);
        download->Release(); // the clip holds its own reference
        return made ? clip : nullptr;
    }
};

// The mp2 row shares the MPEG type with mp3. The aiff row expects 0 although the enumeration has
// an AIFF number: the lookup covers fewer types than the enumeration.
TEST(AudioClipTypes, ExtensionsAreComparedInLowerCase)
{
    struct Row
    {
        const char* extension;
        int type;
    } rows[] = {{"ogg", 14}, {"OGG", 14}, {"Ogg", 14}, {"mp2", 13}, {"mp3", 13}, {"MP3", 13}, {"wav", 20},
                {"it", 10},  {"xm", 21},  {"s3m", 17}, {"mod", 12}, {"MOD", 12}, {"aiff", 0}, {"", 0}};
    for (const Row& row : rows)
        EXPECT_EQ(AudioClipTypeFromExtension(row.extension), row.type) << row.extension;
}

// The bytes are a valid WAV in each refused case, so the refusal must come from the URL's
// extension or the given type, not from the content. The last refused case has no extension and is
// caught by its explicit type alone.
TEST_F(AudioClipTest, DownloadsThatCannotBecomeClipsSayWhy)
{
    MakeManager();
    struct Case
    {
        std::string url;
        bool stream;
        int type;
        std::string message;
    } cases[] = {
        {"http://127.0.0.1/a.ogg", false, 0, "Streaming of 'ogg' on this platform is not supported"},
        {"http://127.0.0.1/a.OGG", true, 0, "Streaming of 'ogg' on this platform is not supported"},
        {"http://127.0.0.1/sound", false, 0,
         "Unable to determine the audio type from the URL (http://127.0.0.1/sound) . Please specify the type."},
        {"http://127.0.0.1/song.xm", true, 0,
         "Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully downloaded before they can "
         "play."},
        {"http://127.0.0.1/sound", true, kAudioTypeMOD,
         "Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully downloaded before they can "
         "play."},
    };
    for (const Case& c : cases)
    {
        // A new capture per case keeps a message logged by an earlier case from satisfying this
        // one.
        LogCapture log;
        EXPECT_EQ(ClipFromDownload(c.url, SineWav(0.1), c.stream, c.type), nullptr) << c.url;
        EXPECT_NE(log.ConsoleText().find(c.message), std::string::npos) << log.ConsoleText();
    }
    // The same tracker URL downloaded completely is accepted.
    EXPECT_NE(ClipFromDownload("http://127.0.0.1/song.xm", {}, false), nullptr);
}

TEST_F(AudioClipTest, AFinishedWavDownloadPlaysAndReportsItsFormat)
{
    MakeManager();
    // The type is passed as 0 and must be found from the URL, with the query after the extension
    // ignored.
    AudioClip* clip = ClipFromDownload("http://127.0.0.1/tone.wav?x=1", SineWav(2.5, 22050, 2), false, 0, true);
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->EnsureLoaded());
    EXPECT_EQ(clip->m_Type, kAudioTypeWAV);
    EXPECT_EQ(clip->channels, 2);
    EXPECT_EQ(clip->bits, 16);
    EXPECT_EQ(clip->frequency, 22050);
    EXPECT_FLOAT_EQ(clip->GetLength(), 2.5f);
    // A new channel starts paused, so that its source can set it up before anything is heard.
    FMOD::Channel* channel = clip->CreateChannel();
    ASSERT_NE(channel, nullptr);
    bool paused = false;
    channel->getPaused(&paused);
    EXPECT_TRUE(paused);
}

TEST_F(AudioClipTest, AClipWithoutSoundHasNoLengthAndNoChannel)
{
    MakeManager();
    AudioClip* clip = MakeObject<AudioClip>();
    EXPECT_EQ(clip->GetLength(), 0.0f);
    EXPECT_EQ(clip->CreateChannel(), nullptr);
    // Without bytes, a download or a resource path there is nothing to load; the state stays at
    // its initial 3.
    EXPECT_FALSE(clip->Reload());
    EXPECT_EQ(clip->GetLoadState(), 3);
}

// The mode is computed from the clip's fields, so no sound system is needed. Load mode 1 splits by
// type: a WAV becomes a compressed sample, an Ogg Vorbis clip a stream. The MPEG and XM rows also
// ask for accurate time.
TEST_F(AudioClipTest, ModeFollowsTheLoadModeAndType)
{
    AudioClip* clip = MakeObject<AudioClip>();
    const FMOD_MODE base = FMOD_LOOP_NORMAL | FMOD_SOFTWARE | FMOD_MPEGSEARCH | FMOD_3D_CUSTOMROLLOFF;
    struct Case
    {
        int stream;
        int type;
        bool is3D;
        FMOD_MODE expected;
    } cases[] = {
        {0, kAudioTypeWAV, true, base | FMOD_3D | FMOD_OPENMEMORY},
        {1, kAudioTypeWAV, false, base | FMOD_2D | FMOD_OPENMEMORY | FMOD_CREATECOMPRESSEDSAMPLE},
        {1, kAudioTypeOGGVORBIS, true, base | FMOD_3D | FMOD_OPENMEMORY | FMOD_CREATESTREAM},
        {2, kAudioTypeMPEG, true,
         base | FMOD_3D | FMOD_OPENMEMORY | FMOD_CREATECOMPRESSEDSAMPLE | FMOD_ACCURATETIME},
        {0, kAudioTypeXM, true, base | FMOD_3D | FMOD_OPENMEMORY | FMOD_ACCURATETIME},
    };
    // One clip serves all rows, so a flag left over from the previous row would show up here.
    for (const Case& c : cases)
    {
        clip->m_Stream = c.stream;
        clip->m_Type = c.type;
        clip->m_3D = c.is3D;
        EXPECT_EQ(clip->GetMode(), c.expected) << c.stream << " " << c.type;
    }
}

TEST_F(AudioClipTest, ACompressedWavFreesItsBytesWhileAnOggStreamKeepsThem)
{
    MakeManager();
    AudioClip* wav = MakeObject<AudioClip>();
    wav->m_Stream = 1;
    wav->m_Type = kAudioTypeWAV;
    const std::vector<uint8_t> bytes = SineWav(0.5);
    wav->SetAudioData(bytes.data(), bytes.size());
    EXPECT_TRUE(wav->Reload());
    // The kit has its own copy once a compressed sample is made, so the clip can drop the bytes.
    EXPECT_TRUE(wav->GetAudioData().empty());
    EXPECT_EQ(wav->GetInstanceCount(), 0);

    // A memory stream reads the bytes as it plays: they stay, whether or not the kit
    // could open them.
    AudioClip* ogg = MakeObject<AudioClip>();
    // The bytes are really a WAV under an Ogg type, which is why the result of Reload is not
    // checked below.
    ogg->m_Stream = 1;
    ogg->m_Type = kAudioTypeOGGVORBIS;
    ogg->SetAudioData(bytes.data(), bytes.size());
    ogg->Reload();
    EXPECT_EQ(ogg->GetAudioData().size(), bytes.size());
}

TEST_F(AudioClipTest, StreamInstancesAreReusedOnlyWhenTheirChannelIsIdle)
{
    MakeManager();
    AudioClip* clip = ClipFromDownload("http://127.0.0.1/tone.wav", SineWav(1.0), false);
    ASSERT_NE(clip, nullptr);
    ASSERT_TRUE(clip->EnsureLoaded());
    // Loading already leaves one instance, which the first channel below takes; the next two
    // channels each add one, giving 3.
    EXPECT_EQ(clip->GetInstanceCount(), 1);

    FMOD::Channel* channels[3];
    for (FMOD::Channel*& channel : channels)
    {
        channel = clip->CreateChannel();
        ASSERT_NE(channel, nullptr);
        channel->setPaused(false);
    }
    EXPECT_EQ(clip->GetInstanceCount(), 3);

    // A paused instance is not taken; a stopped one is.
    channels[0]->setPaused(true);
    // Stopping makes this instance idle, so the next channel takes it and the count stays at 3.
    channels[1]->stop();
    FMOD::Channel* again = clip->CreateChannel();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(clip->GetInstanceCount(), 3);
    bool paused = false;
    // A valid handle that is still paused shows that the new channel did not take over this one.
    EXPECT_EQ(channels[0]->getPaused(&paused), FMOD_OK);
    EXPECT_TRUE(paused);
}

// Calls the callbacks directly, as the kit would, on a download that arrives in steps. Byte i
// holds the value i, so the first byte of a read tells where it began.
TEST_F(AudioClipTest, DownloadFileCallbacksReadOnlyWhatHasArrived)
{
    std::vector<uint8_t> bytes(100);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i);
    auto* download = new MemoryDownload("http://127.0.0.1/partial.wav", bytes, 0);
    FMOD_CREATESOUNDEXINFO exinfo{};
    AudioClip::FillDownloadFileCallbacks(exinfo);
    // The kit's file name argument carries the download pointer itself, not text.
    const char* name = reinterpret_cast<const char*>(download);
    unsigned int size = 0;
    void* handle = nullptr;
    void* cursor = nullptr;

    EXPECT_EQ(exinfo.useropen(nullptr, 0, &size, &handle, &cursor), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(exinfo.useropen(name, 0, &size, &handle, &cursor), FMOD_ERR_NOTREADY);

    download->Arrive(50);
    ASSERT_EQ(exinfo.useropen(name, 0, &size, &handle, &cursor), FMOD_OK);
    EXPECT_EQ(size, 100u); // 50 bytes at 50 % progress
    uint8_t buffer[64] = {};
    unsigned int read = 0;
    EXPECT_EQ(exinfo.userread(handle, buffer, 30, &read, cursor), FMOD_OK);
    EXPECT_EQ(read, 30u);
    // The cursor is at 30 and 50 bytes have arrived, so 20 are delivered together with the
    // end-of-file result.
    EXPECT_EQ(exinfo.userread(handle, buffer, 30, &read, cursor), FMOD_ERR_FILE_EOF);
    EXPECT_EQ(read, 20u);
    EXPECT_EQ(buffer[0], 30);
    // Position 60 lies beyond the 50 bytes that have arrived, though within the estimated size of
    // 100.
    EXPECT_EQ(exinfo.userseek(handle, 60, cursor), FMOD_ERR_FILE_COULDNOTSEEK);
    EXPECT_EQ(exinfo.userseek(handle, 20, cursor), FMOD_OK);
    download->Arrive(100);
    // From 20 there are now 80 bytes ahead, enough to fill all 64.
    EXPECT_EQ(exinfo.userread(handle, buffer, 64, &read, cursor), FMOD_OK);
    EXPECT_EQ(buffer[0], 20);
    EXPECT_EQ(exinfo.userclose(nullptr, cursor), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(exinfo.userclose(handle, cursor), FMOD_OK);
    download->Release();
}

TEST_F(AudioClipTest, SerializedFieldsRoundTrip)
{
    AudioClip* clip = MakeObject<AudioClip>();
    // The values set here differ from the defaults of a new clip, so a field that was not read
    // back would fail its check.
    clip->m_Format = 2;
    clip->m_Type = kAudioTypeWAV;
    clip->m_3D = false;
    clip->m_Stream = 1;
    const std::vector<uint8_t> bytes = SineWav(0.01);
    clip->SetAudioData(bytes.data(), bytes.size());
    std::vector<uint8_t> stored = assets_test::WriteObjectBytes(*clip);
    AudioClip* copy = MakeObject<AudioClip>();
    assets_test::ReadObjectBytes(*copy, stored);
    EXPECT_EQ(copy->m_Format, 2);
    EXPECT_EQ(copy->m_Type, kAudioTypeWAV);
    EXPECT_FALSE(copy->m_3D);
    EXPECT_EQ(copy->m_Stream, 1);
    EXPECT_EQ(copy->GetAudioData(), bytes);
}
} // namespace
