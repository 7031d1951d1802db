// The trace's own number formatting against printf, the buffer's order, and a trace that cannot
// be written.
#include "kit/kit_setup.h"
#include "kit/trace_writer.h"

#include "support/game_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Compares what reaches the trace with text the tests build themselves, from a single number up to
// a whole run. Printf and Ours turn the same value into two strings that must match to the last
// character. The order and timing tests write into a memory stream, whose data and size are up to
// date only after a flush or close, and keep a string of the expected bytes beside it. The failure
// test runs the game itself and judges it by exit status and error output.
std::string Printf(double value, int precision) {
    // The longest text is a large negative double at six places: a sign, 309 digits, a point and 6
    // decimals, 317 characters, so 512 leaves room.
    std::vector<char> out(512);
    std::snprintf(out.data(), out.size(), "%.*f", precision, value);
    return out.data();
}

// The string ends where FormatFixed says its text ends, not at a zero byte, so a wrong return
// value shows up as a mismatch too.
std::string Ours(double value, int precision) {
    std::vector<char> out(512);
    return std::string(out.data(), kit::FormatFixed(out.data(), value, precision));
}

} // namespace

TEST(TraceWriter, FormatsNumbersExactlyAsPrintf) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> values = {0.0,
                                  -0.0,
                                  -0.0004,
                                  -0.0000004,
                                  0.0005,
                                  0.0015,
                                  0.0025,
                                  1.0005,
                                  2.675,
                                  0.125,
                                  0.0625,
                                  0.0078125,
                                  -0.0625,
                                  1e-7,
                                  5e-7,
                                  0.9995,
                                  0.9999995,
                                  99.9995,
                                  1e15,
                                  1e300,
                                  -1e300,
                                  std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::denorm_min(),
                                  std::numbers::pi,
                                  -std::numbers::pi / 2,
                                  inf,
                                  -inf,
                                  nan,
                                  -nan};
    // Exact binary fractions: many lie exactly halfway between two printed values.
    for (int power = 1; power <= 24; ++power) {
        for (int k = -300; k <= 300; k += 7) {
            // For example k = 1 and power = 4 give 0.0625, which at three places lies exactly
            // between 0.062 and 0.063.
            values.push_back(std::ldexp(double(k), -power));
        }
    }
    // Angles and scales as the game makes them, and doubles from random bits.
    std::uint64_t state = 7;
    // The seed is fixed and the unsigned product wraps, so a value that fails comes back on the
    // next run.
    for (int i = 0; i < 100000; ++i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The first argument takes both signs and the second is never negative, so the angles lie
        // between -pi/2 and pi/2.
        values.push_back(std::atan2(double(state >> 40) - 8e6, double(state >> 20 & 0xFFFFF)));
        values.push_back(double(state >> 44) / 1000.0);
        // Any bit pattern may come out, including subnormals, infinities and NaNs.
        std::uint64_t bits = state ^ (state >> 29);
        double any = 0;
        std::memcpy(&any, &bits, sizeof any);
        values.push_back(any);
    }
    int checked = 0;
    for (const double v : values) {
        for (const int precision : {3, 6}) {
            ASSERT_EQ(Ours(v, precision), Printf(v, precision)) << "precision " << precision;
            ++checked;
        }
    }
    // 29 listed values, 24 * 86 fractions and 300000 generated ones, each at two precisions, make
    // 604186 checks.
    EXPECT_GT(checked, 600000);
}

TEST(TraceWriter, KeepsTheOrderAroundLongTexts) {
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* file = open_memstream(&data, &size);
    static kit::TraceWriter writer; // large: not on the stack
    writer.Open(file);
    const std::string longText(200000, 'x');
    std::string expected;
    for (int i = 0; i < 5; ++i) {
        // 0.0625 is a tie at three places and goes to the even digit, hence 0.062 in the expected
        // text.
        writer.Text("a ").Int(-12).Text(" ").Fixed(0.0625, 3).EndLine();
        writer.Text(longText).EndLine();
        expected += "a -12 0.062\n" + longText + "\n";
    }
    // Flush has to come before the comparison, since data and size do not follow the stream until
    // then.
    EXPECT_TRUE(writer.Flush());
    EXPECT_EQ(std::string(data, size), expected);
    std::fclose(file);
    std::free(data);
}

// /dev/full opens normally but refuses the bytes written to it, so the failure appears only when
// text really goes out.
TEST(TraceWriter, AnUnwritableTraceIsAFailureWithOneLine) {
    test::GameDir dir;
    // Long enough that the trace goes out while the game runs, and short enough at its end.
    for (const char* frames : {"20000", "3"}) {
        dir.WriteFile("run.replay",
                      std::string("ZORBATHEX-REPLAY 1\nseed 1\n1 X\n") + frames + " Z\n");
        const test::RunResult run =
            test::RunGame(dir, "--headless --replay run.replay --trace /dev/full");
        EXPECT_EQ(run.status, 1) << frames;
        EXPECT_EQ(run.err, "zorbathex: /dev/full: cannot write the trace\n") << frames;
    }
}

TEST(TraceWriter, EachSecondOfFramesGoesOutWithoutWaitingForTheBuffer) {
    char* data = nullptr;
    std::size_t size = 0; // a memory stream's size moves only when it is flushed
    std::FILE* file = open_memstream(&data, &size);
    kit::Setup setup;
    setup.trace = file;
    ASSERT_TRUE(kit::Start(setup));
    std::string second;
    std::string written;
    for (int frame = 1; frame <= 150; ++frame) {
        ASSERT_TRUE(kit::BeginFrame());
        // Each Frame after a second's last one starts by writing that second out, and only then.
        if (frame % 60 == 1 && frame > 1) {
            written += second;
            second.clear();
        }
        EXPECT_EQ(std::string(data, size), written) << "at the start of Frame " << frame;
        second += "F " + std::to_string(frame) + "\n";
    }
    // Frames 121 to 150 do not fill a second, so End has to write them out. The stream stays open
    // for the test to close.
    kit::End();
    EXPECT_EQ(std::string(data, size), written + second);
    std::fclose(file);
    std::free(data);
}
