// Scripted keyboard, sensor and game-controller lines, run by the host loop: each
// reaches the stand-in the shell reads (the first responder's text and toolbar, the
// accelerometer samples on the motion queue thread, the device-motion values, the
// controllers' axes, buttons and pause); bad lines are refused with their reason.
#include "plat/app.h"
#include "plat/clock.h"
#include "plat/host.h"
#include "plat/input.h"
#include "plat/motion.h"
#include "plat/queue.h"
#include "plat/textinput.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
class NullDelegate : public plat::ApplicationDelegate
{
public:
    bool didFinishLaunching(const plat::LaunchOptions&) override { return true; }
    void didBecomeActive() override {}
    void willResignActive() override {}
    void willTerminate() override {}
};

class DeviceInputTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetAll(); }
    void TearDown() override { ResetAll(); }

    static void ResetAll()
    {
        plat::Clock::SetMode(plat::Clock::Mode::Virtual);
        plat::Host::Get().Reset();
        plat::MainQueue::Get().Clear();
        plat::Application::Shared().Reset();
        plat::SystemKeyboard::Get().Reset();
        plat::MotionSource::Get().Reset();
        plat::GamePads::Get().Reset();
    }

    // Runs the script for the given number of host passes (no display link runs, so
    // the frame limit never ends the run first).
    void RunPasses(const std::string& script, long passes)
    {
        plat::HostOptions options;
        options.frames = -1;
        options.seconds = static_cast<double>(passes) / plat::Clock::kRefreshesPerSecond - 1e-6;
        std::string error;
        ASSERT_TRUE(plat::ParseInputScript(script, "in.txt", options.script, error)) << error;
        plat::Host::Get().Configure(options);
        NullDelegate delegate;
        plat::ApplicationMain(delegate, {});
    }
};

TEST_F(DeviceInputTest, KeyLinesTypeIntoTheFirstResponderAndPressItsToolbar)
{
    auto field = std::make_shared<plat::TextInputView>(plat::TextInputView::Kind::TextView);
    auto toolbar = std::make_shared<plat::TextInputView>(plat::TextInputView::Kind::Toolbar);
    std::vector<std::string> pressed;
    toolbar->SetItems({{0, [&] { pressed.push_back("done"); }, nullptr},
                       {1, [&] { pressed.push_back("cancel"); }, nullptr}});
    field->inputAccessoryView = toolbar;
    ASSERT_TRUE(field->becomeFirstResponder());

    RunPasses("2 key text \"Hero\"\n"
              "3 key text \" of \\\"Vanta\\\"\\nII\"\n"
              "4 key cancel\n"
              "5 key done\n",
              6);
    EXPECT_EQ(field->text, "Hero of \"Vanta\"\nII");
    EXPECT_EQ(pressed, (std::vector<std::string>{"cancel", "done"}));

    // A text field takes the line feed as its return key.
    ResetAll();
    auto line = std::make_shared<plat::TextInputView>(plat::TextInputView::Kind::TextField);
    int returns = 0;
    line->shouldReturn = [&] {
        ++returns;
        return true;
    };
    ASSERT_TRUE(line->becomeFirstResponder());
    RunPasses("2 key text \"ab\\ncd\"\n", 3);
    EXPECT_EQ(line->text, "abcd");
    EXPECT_EQ(returns, 1);
}

TEST_F(DeviceInputTest, KeyLinesWithoutAKeyboardOnlyLeaveANote)
{
    testing::internal::CaptureStderr();
    RunPasses("2 key text \"lost\"\n3 key done\n", 4);
    std::string notes = testing::internal::GetCapturedStderr();
    EXPECT_NE(notes.find("in.txt:1: key text: no text field has the keyboard"), std::string::npos) << notes;
    EXPECT_NE(notes.find("in.txt:2: key done: no text field has the keyboard"), std::string::npos) << notes;

    // A first responder without a toolbar: Done has nothing to press.
    ResetAll();
    auto field = std::make_shared<plat::TextInputView>(plat::TextInputView::Kind::TextField);
    ASSERT_TRUE(field->becomeFirstResponder());
    testing::internal::CaptureStderr();
    RunPasses("2 key done\n", 3);
    notes = testing::internal::GetCapturedStderr();
    EXPECT_NE(notes.find("in.txt:1: key done: the keyboard shows no such button"), std::string::npos) << notes;

    // A field whose return key reads Done, its toolbar hidden: Done is that key, and
    // Cancel still has nothing to press.
    ResetAll();
    auto named = std::make_shared<plat::TextInputView>(plat::TextInputView::Kind::TextField);
    auto toolbar = std::make_shared<plat::TextInputView>(plat::TextInputView::Kind::Toolbar);
    toolbar->hidden = true;
    toolbar->SetItems({{-1, nullptr, named}, {1, [] {}, nullptr}});
    named->returnKeyType = plat::TextInputView::kReturnKeyDone;
    int returns = 0;
    named->shouldReturn = [&] {
        ++returns;
        return true;
    };
    ASSERT_TRUE(named->becomeFirstResponder());
    testing::internal::CaptureStderr();
    RunPasses("2 key done\n3 key cancel\n", 4);
    notes = testing::internal::GetCapturedStderr();
    EXPECT_EQ(returns, 1);
    EXPECT_EQ(notes.find("key done"), std::string::npos) << notes;
    EXPECT_NE(notes.find("in.txt:2: key cancel: the keyboard shows no such button"), std::string::npos) << notes;
}

struct Sample
{
    plat::Vector3d acceleration;
    double timestamp;
    std::thread::id thread;
};

TEST_F(DeviceInputTest, AccelLinesReachTheSamplesReleasedEachPassOnTheMotionQueue)
{
    std::mutex mutex;
    std::vector<Sample> samples;
    plat::MotionManager manager;
    manager.startAccelerometerUpdates([&](const plat::AccelerometerData* data) {
        ASSERT_NE(data, nullptr);
        std::lock_guard<std::mutex> guard(mutex);
        samples.push_back({data->acceleration, data->timestamp, std::this_thread::get_id()});
    });
    manager.setAccelerometerUpdateInterval(1.0 / 30.0);
    double start = plat::Clock::GetMonotonicSeconds();

    // Pass n runs at start + (n - 1) / 60; a sample is due every second pass.
    RunPasses("3 accel 0.5 0 -1\n"
              "6 accel 1 0 0 ramp=0.05\n",
              10);
    std::lock_guard<std::mutex> guard(mutex);
    ASSERT_EQ(samples.size(), 5u);
    const double expected[5][3] = {
        {0, -1, 0},             // pass 1: at rest, upright
        {0.5, 0, -1},           // pass 3: the new reading
        {0.5, 0, -1},           // pass 5
        {2.0 / 3, 0, -2.0 / 3}, // pass 7: one refresh into a three-refresh ramp
        {1, 0, 0},              // pass 9: the ramp's end
    };
    for (size_t i = 0; i < samples.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(samples[i].acceleration.x, expected[i][0], 1e-9);
        EXPECT_NEAR(samples[i].acceleration.y, expected[i][1], 1e-9);
        EXPECT_NEAR(samples[i].acceleration.z, expected[i][2], 1e-9);
        EXPECT_NEAR(samples[i].timestamp, start + static_cast<double>(i) / 30.0, 1e-9);
        EXPECT_NE(samples[i].thread, std::this_thread::get_id());
    }
}

TEST_F(DeviceInputTest, ALateHostReleasesABoundedBatchAndSkipsTheRest)
{
    std::atomic<int> handled{0};
    plat::MotionManager manager;
    manager.startAccelerometerUpdates([&](const plat::AccelerometerData*) { ++handled; });
    manager.setAccelerometerUpdateInterval(0); // the sensor's fastest rate
    plat::MotionSource& source = plat::MotionSource::Get();
    EXPECT_EQ(source.ReleaseDueSamples(1.0), 1u);
    EXPECT_EQ(source.ReleaseDueSamples(1.005), 0u);
    EXPECT_EQ(source.ReleaseDueSamples(1.01), 1u);
    EXPECT_EQ(source.ReleaseDueSamples(1000.0), plat::MotionSource::kMaxSamplesPerRelease);
    EXPECT_EQ(source.ReleaseDueSamples(1000.0), 0u);
    EXPECT_EQ(source.ReleaseDueSamples(1000.0 + plat::MotionSource::kMinAccelerometerInterval), 1u);
    source.WaitUntilDelivered();
    EXPECT_EQ(handled.load(), static_cast<int>(plat::MotionSource::kMaxSamplesPerRelease) + 3);

    // Stopped updates get nothing.
    manager.stopAccelerometerUpdates();
    EXPECT_EQ(source.ReleaseDueSamples(2000.0), 0u);
}

TEST_F(DeviceInputTest, GyroLinesSetTheDeviceMotionValues)
{
    plat::MotionManager manager;
    manager.startGyroUpdates();
    manager.startDeviceMotionUpdates();
    RunPasses("2 gyro-gravity 0 -0.5 -0.5\n"
              "2 gyro-rate 1 2 3\n"
              "3 gyro-user-accel 0.1 0 0\n"
              "3 gyro-attitude 0 0 0.7071 0.7071\n",
              4);
    plat::DeviceMotion motion;
    ASSERT_TRUE(manager.deviceMotion(motion));
    EXPECT_DOUBLE_EQ(motion.gravity.y, -0.5);
    EXPECT_DOUBLE_EQ(motion.gravity.z, -0.5);
    EXPECT_DOUBLE_EQ(motion.rotationRate.z, 3);
    EXPECT_DOUBLE_EQ(motion.userAcceleration.x, 0.1);
    EXPECT_DOUBLE_EQ(motion.attitude.z, 0.7071);
    EXPECT_DOUBLE_EQ(motion.attitude.w, 0.7071);
    plat::GyroData gyro;
    ASSERT_TRUE(manager.gyroData(gyro));
    EXPECT_DOUBLE_EQ(gyro.rotationRate.x, 1);
    EXPECT_DOUBLE_EQ(gyro.rotationRate.y, 2);
}

TEST_F(DeviceInputTest, PadLinesMoveAxesPressButtonsAndPause)
{
    plat::GamePads& pads = plat::GamePads::Get();
    int pauses = 0;
    pads.Connect(true)->controllerPausedHandler = [&](plat::GameController&) { ++pauses; };
    testing::internal::CaptureStderr();
    RunPasses("2 pad 1 axis 0 0.5\n"
              "2 pad 1 axis 3 -1\n"
              "2 pad 1 button a down\n"
              "2 pad 1 button leftTrigger down\n"
              "3 pad 3 connect basic\n"
              "4 pad 3 axis 1 -1\n"
              "4 pad 3 axis 2 1\n"
              "5 pad 1 button a up\n"
              "6 pad 1 pause\n"
              "6 pad 3 connect extended\n"
              "7 pad 4 button b down\n",
              8);
    std::string notes = testing::internal::GetCapturedStderr();
    ASSERT_EQ(pads.controllers().size(), 4u);
    const plat::GameController& first = *pads.controllers()[0];
    EXPECT_FLOAT_EQ(first.leftX, 0.5f);
    EXPECT_FLOAT_EQ(first.rightY, -1.0f);
    EXPECT_EQ(first.pressed, std::vector<std::string>{"leftTrigger"});
    EXPECT_EQ(pauses, 1);
    EXPECT_TRUE(pads.controllers()[1]->extended); // connected on the way to the third
    const plat::GameController& third = *pads.controllers()[2];
    EXPECT_FALSE(third.extended);
    EXPECT_FLOAT_EQ(third.dpadY, -1.0f);
    EXPECT_FLOAT_EQ(third.dpadX, 0.0f);
    // A line for a controller that is not there connects an extended one.
    EXPECT_TRUE(pads.controllers()[3]->extended);
    EXPECT_EQ(pads.controllers()[3]->pressed, std::vector<std::string>{"b"});
    EXPECT_NE(notes.find("in.txt:7: a basic game controller has axes 0 and 1"), std::string::npos) << notes;
    EXPECT_NE(notes.find("in.txt:10: game controller 3 is already connected"), std::string::npos) << notes;

    // A device without game controllers ignores pad lines.
    ResetAll();
    pads.SetAvailable(false);
    testing::internal::CaptureStderr();
    RunPasses("2 pad 1 axis 0 1\n2 pad 2 connect basic\n2 pad 1 pause\n", 3);
    notes = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(pads.controllers().empty());
    EXPECT_NE(notes.find("in.txt:3: the device has no game controllers"), std::string::npos) << notes;
}

TEST(DeviceInputScriptTest, RefusesBadDeviceLinesWithTheirReason)
{
    struct Case
    {
        const char* line;
        const char* reason;
    };
    const Case cases[] = {
        {"1 key", "key needs text \"TEXT\", done or cancel"},
        {"1 key text", "key needs text"},
        {"1 key text a b", "key needs text"},
        {"1 key enter", "key needs text"},
        {"1 key done now", "key needs text"},
        {"1 accel 0 -1", "accel needs X Y Z (g) and optionally ramp=SECONDS"},
        {"1 accel 0 -1 0 0", "accel needs X Y Z"},
        {"1 accel 0 -1 nan", "accel needs X Y Z"},
        {"1 accel 0 -1 1e400", "accel needs X Y Z"},
        {"1 accel 0 -1 0 ramp=-1", "accel needs X Y Z"},
        {"1 accel 0 -1 0 ramp=", "accel needs X Y Z"},
        {"1 gyro-gravity 0 -1", "gyro-gravity needs X Y Z"},
        {"1 gyro-rate x 0 0", "gyro-rate needs X Y Z"},
        {"1 gyro-user-accel 0 0 0 0", "gyro-user-accel needs X Y Z"},
        {"1 gyro-attitude 0 0 1", "gyro-attitude needs a quaternion X Y Z W"},
        {"1 pad", "pad needs N (1..8)"},
        {"1 pad 1", "pad needs N (1..8)"},
        {"1 pad 0 pause", "pad needs N"},
        {"1 pad 9 pause", "pad needs N"},
        {"1 pad 0x1 pause", "pad needs N"},
        {"1 pad 1.0 pause", "pad needs N"},
        {"1 pad 1 pause now", "pad needs N"},
        {"1 pad 1 axis 4 0", "pad needs N"},
        {"1 pad 1 axis -1 0", "pad needs N"},
        {"1 pad 1 axis 0 1.5", "pad needs N"},
        {"1 pad 1 axis 0", "pad needs N"},
        {"1 pad 1 button start down", "pad needs N"},
        {"1 pad 1 button a", "pad needs N"},
        {"1 pad 1 button a pressed", "pad needs N"},
        {"1 pad 1 connect", "pad needs N"},
        {"1 pad 1 connect micro", "pad needs N"},
        {"1 pad 1 shake", "pad needs N"},
    };
    for (const Case& c : cases)
    {
        std::vector<plat::ScriptCommand> commands;
        std::string error;
        EXPECT_FALSE(plat::ParseInputScript(std::string("# first\n") + c.line, "in.txt", commands, error)) << c.line;
        EXPECT_EQ(error.rfind(std::string("in.txt:2: ") + c.reason, 0), 0u) << c.line << " -> " << error;
        EXPECT_TRUE(commands.empty());
    }
}
} // namespace
