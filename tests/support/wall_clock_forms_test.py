#!/usr/bin/env python3
"""The wall-clock checker (wall_clock_bounds_test.py) finds each form a bound takes.

Each test plants one form in a small test source and checks that the checker reports it
on the line it is on, and that the sound forms beside it (a hang guard of minutes, a
lower bound, a wait marked as no bound) are not reported.

usage: wall_clock_forms_test.py [unittest options]
"""
import os
import sys
import textwrap
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wall_clock_bounds_test as checker  # noqa: E402


def lines_found(source):
    """The lines the checker reports in the source, each with what it found."""
    return {line: what for line, what in checker.findings_in("planted_test.cpp", textwrap.dedent(source).lstrip("\n"))}


class PlantedForms(unittest.TestCase):
    def assertFoundOn(self, source, line, words):
        found = lines_found(source)
        self.assertIn(line, found, "nothing found on line %d: %s" % (line, found))
        self.assertIn(words, found[line])

    def assertNothingFound(self, source):
        self.assertEqual(lines_found(source), {})

    def test_a_clock_alias_in_a_deadline(self):
        self.assertFoundOn("""
            using Clock = std::chrono::steady_clock;
            void Wait()
            {
                const auto until = Clock::now() + std::chrono::seconds(5);
            }
            """, 4, "a deadline of 5 s")

    def test_a_clock_alias_in_a_measured_bound(self):
        self.assertFoundOn("""
            using Clock = std::chrono::steady_clock;
            TEST(Planted, Alias)
            {
                const auto start = Clock::now();
                Work();
                EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
            }
            """, 6, "an upper bound on a measured time")

    def test_a_brace_duration_in_a_deadline(self):
        self.assertFoundOn("""
            void Wait()
            {
                const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds{500};
            }
            """, 3, "a deadline of 0.5 s")

    def test_a_brace_duration_as_a_named_bound(self):
        self.assertFoundOn("""
            constexpr std::chrono::milliseconds kQuick{500};
            TEST(Planted, Brace)
            {
                const auto start = std::chrono::steady_clock::now();
                Work();
                EXPECT_LE(std::chrono::steady_clock::now() - start, kQuick);
            }
            """, 6, "an upper bound on a measured time")

    def test_a_wait_for_compared_in_an_eq(self):
        self.assertFoundOn("""
            TEST(Planted, Future)
            {
                std::future<void> done = Start();
                ASSERT_EQ(done.wait_for(std::chrono::seconds(5)), std::future_status::ready);
            }
            """, 4, "a wait asserted with 5 s")

    def test_a_condition_wait_compared_in_an_ne(self):
        self.assertFoundOn("""
            TEST(Planted, Condition)
            {
                std::unique_lock<std::mutex> lock(mutex);
                EXPECT_NE(changed.wait_for(lock, 2s), std::cv_status::timeout);
            }
            """, 4, "a wait asserted with 2 s")

    def test_clock_gettime_readings(self):
        self.assertFoundOn("""
            TEST(Planted, Gettime)
            {
                timespec before, after;
                clock_gettime(CLOCK_MONOTONIC, &before);
                Work();
                clock_gettime(CLOCK_MONOTONIC, &after);
                const double elapsed = (after.tv_sec - before.tv_sec) + (after.tv_nsec - before.tv_nsec) / 1e9;
                EXPECT_LT(elapsed, 1.5);
            }
            """, 8, "an upper bound on a measured time")

    def test_a_helper_over_clock_gettime(self):
        self.assertFoundOn("""
            double Seconds() { timespec now; clock_gettime(CLOCK_MONOTONIC, &now); return now.tv_sec + now.tv_nsec / 1e9; }
            TEST(Planted, GettimeHelper)
            {
                const double start = Seconds();
                Work();
                EXPECT_LT(Seconds() - start, 1.0);
            }
            """, 6, "an upper bound on a measured time")

    def test_a_lambdas_elapsed_time(self):
        self.assertFoundOn("""
            TEST(Planted, Lambda)
            {
                const auto start = std::chrono::steady_clock::now();
                auto elapsed = [&] { return std::chrono::steady_clock::now() - start; };
                Work();
                EXPECT_LT(elapsed(), std::chrono::seconds(3));
            }
            """, 6, "an upper bound on a measured time")

    def test_if_a_measured_time_then_fail(self):
        self.assertFoundOn("""
            TEST(Planted, IfFail)
            {
                const auto start = std::chrono::steady_clock::now();
                Work();
                if (std::chrono::steady_clock::now() - start > std::chrono::seconds(2))
                    FAIL() << "too slow";
            }
            """, 5, "a failure on a measured time")

    def test_if_a_measured_time_then_add_failure_in_a_block(self):
        self.assertFoundOn("""
            TEST(Planted, IfAddFailure)
            {
                const auto start = std::chrono::steady_clock::now();
                Work();
                const auto spent = std::chrono::steady_clock::now() - start;
                if (spent > std::chrono::milliseconds(800)) {
                    ADD_FAILURE() << "too slow";
                }
            }
            """, 6, "a failure on a measured time")

    def test_frames_of_a_fixed_sleep_then_an_assertion(self):
        self.assertFoundOn("""
            TEST_F(Planted, Frames)
            {
                Request();
                for (int i = 0; i < 400 && !Answered(); ++i)
                {
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    Step();
                }
                EXPECT_TRUE(Answered());
            }
            """, 9, "an assertion after 400 frames of a 0.005 s sleep (2 s)")

    def test_a_wait_helper_answering_a_short_wait(self):
        self.assertFoundOn("""
            bool WaitFor(size_t count)
            {
                std::unique_lock<std::mutex> lock(mutex);
                return changed.wait_for(lock, std::chrono::seconds(20), [&] { return values.size() >= count; });
            }
            """, 4, "a wait helper's bound of 20 s")

    def test_more_forms_each_found(self):
        cases = [
            ("std::time", """
                TEST(Planted, Time)
                {
                    const std::time_t start = std::time(nullptr);
                    Work();
                    EXPECT_LE(std::time(nullptr) - start, 2);
                }
                """, 5, "an upper bound on a measured time"),
            ("a while loop of frames", """
                TEST_F(Planted, While)
                {
                    int frames = 0;
                    while (!Answered() && frames < 500)
                    {
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                        Step();
                        ++frames;
                    }
                    EXPECT_TRUE(Answered());
                }
                """, 10, "an assertion after 500 frames of a 0.01 s sleep (5 s)"),
            ("usleep frames", """
                TEST_F(Planted, Usleep)
                {
                    for (int i = 0; i < 2000 && !Answered(); ++i)
                    {
                        usleep(1000);
                        Step();
                    }
                    ASSERT_TRUE(Answered());
                }
                """, 8, "an assertion after 2000 frames of a 0.001 s sleep (2 s)"),
            ("a wait status kept and asserted", """
                TEST(Planted, Status)
                {
                    std::unique_lock<std::mutex> lock(mutex);
                    const auto status = changed.wait_for(lock, std::chrono::seconds(2));
                    EXPECT_EQ(status, std::cv_status::no_timeout);
                }
                """, 5, "a wait asserted with 2 s (through status)"),
            ("a gmock Lt matcher", """
                TEST(Planted, Matcher)
                {
                    const auto start = std::chrono::steady_clock::now();
                    Work();
                    EXPECT_THAT(std::chrono::steady_clock::now() - start, testing::Lt(std::chrono::seconds(1)));
                }
                """, 5, "an upper bound on a measured time (a matcher)"),
            ("a deadline moved with +=", """
                void Wait()
                {
                    auto deadline = std::chrono::steady_clock::now();
                    deadline += std::chrono::seconds(2);
                    while (std::chrono::steady_clock::now() < deadline && !Answered())
                        Step();
                }
                """, 4, "a deadline of 2 s"),
            ("a duration from a named constant", """
                constexpr int kWaitMs = 500;
                void Wait()
                {
                    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
                }
                """, 4, "a deadline of 0.5 s"),
            ("a named frame count", """
                constexpr int kFrames = 200;
                TEST_F(Planted, NamedFrames)
                {
                    for (int i = 0; i < kFrames && !Answered(); ++i)
                    {
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                        Step();
                    }
                    EXPECT_TRUE(Answered());
                }
                """, 9, "an assertion after 200 frames of a 0.005 s sleep (1 s)"),
            ("a comparison kept in a flag", """
                TEST(Planted, Flag)
                {
                    const auto start = std::chrono::steady_clock::now();
                    Work();
                    const bool quick = std::chrono::steady_clock::now() - start < std::chrono::seconds(1);
                    EXPECT_TRUE(quick);
                }
                """, 6, "a bound on a measured time (through quick)"),
            ("a loop whose assertion comes later", """
                TEST_F(Planted, Later)
                {
                    for (int i = 0; i < 60; ++i)
                    {
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                        Step();
                    }
                    for (int i = 0; i < 5; ++i)
                        Step();
                    std::vector<std::string> records = Records();
                    ASSERT_EQ(records.size(), 1u);
                }
                """, 11, "an assertion after 60 frames of a 0.001 s sleep (0.06 s)"),
            ("the engine's clock in real time", """
                TEST(Planted, EngineClock)
                {
                    plat::Clock::SetMode(plat::Clock::Mode::Real);
                    Work();
                    double spent = plat::Clock::GetMonotonicSeconds();
                    EXPECT_LT(spent, 0.5);
                }
                """, 6, "an upper bound on a measured time"),
        ]
        for name, source, line, words in cases:
            with self.subTest(name):
                self.assertFoundOn(source, line, words)

    def test_sound_forms_of_those_are_not_reported(self):
        self.assertNothingFound("""
            constexpr int kFrames = 60000;
            TEST(Planted, SoundToo)
            {
                plat::Clock::SetMode(plat::Clock::Mode::Real);
                const double first = plat::Clock::GetMonotonicSeconds();
                const double later = plat::Clock::GetMonotonicSeconds();
                EXPECT_GE(later, first);
                auto deadline = std::chrono::steady_clock::now();
                deadline += std::chrono::minutes(2);
                for (int i = 0; i < kFrames && !Answered(); ++i)
                {
                    usleep(1000);
                    Step();
                }
                EXPECT_TRUE(Answered());
                std::unique_lock<std::mutex> lock(mutex);
                const bool changedInTime = changed.wait_for(lock, std::chrono::minutes(2), [] { return Answered(); });
                EXPECT_TRUE(changedInTime);
                const std::time_t start = std::time(nullptr);
                EXPECT_GE(std::time(nullptr) - start, 0);
            }
            """)

    def test_sound_forms_are_not_reported(self):
        self.assertNothingFound("""
            using Clock = std::chrono::steady_clock;
            bool WaitFor(size_t count)
            {
                std::unique_lock<std::mutex> lock(mutex);
                return changed.wait_for(lock, std::chrono::minutes(2), [&] { return values.size() >= count; });
            }
            TEST(Planted, Sound)
            {
                const auto start = Clock::now();
                const auto until = Clock::now() + std::chrono::minutes(2);
                for (int i = 0; i < 60000 && !Answered(); ++i)
                {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    Step();
                }
                EXPECT_TRUE(Answered());
                EXPECT_GE(Clock::now() - start, std::chrono::milliseconds{100});
                // not a bound: nothing may arrive within it
                EXPECT_EQ(done.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
                if (Clock::now() >= until)
                    FAIL() << "a hang";
            }
            """)


if __name__ == "__main__":
    unittest.main()
