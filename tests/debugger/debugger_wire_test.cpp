// Frames on the debugger wire: taking them off the receive buffer, and their numbers.
#include "debugger/debugger_wire.h"

#include <gtest/gtest.h>

namespace {

// Builds one wire frame: the body's length as four little-endian bytes, then the body.
// frame("run") is 03 00 00 00 followed by "run", seven bytes in all.
std::string frame(std::string_view body) {
    return int32_bytes(static_cast<int32_t>(body.size())) + std::string(body);
}

TEST(DebuggerWire, RunFrameIsItsLengthThenItsLetters) {
    // The explicit length of 7 is needed because the prefix holds NUL bytes, and a plain C string
    // would stop at the first one.
    std::string buffer("\x03\x00\x00\x00run", 7);
    const DebuggerMessage message = take_frame(buffer);
    EXPECT_EQ(message.status, FrameStatus::message);
    EXPECT_EQ(message.command, "run");
    EXPECT_EQ(message.value, "");
    // take_frame removes the frame it returns from the buffer, so a buffer that held exactly one
    // frame is left empty.
    EXPECT_TRUE(buffer.empty());
    EXPECT_EQ(frame("run"), std::string("\x03\x00\x00\x00run", 7));
}

TEST(DebuggerWire, BodySplitsAtItsFirstColonOnly) {
    const struct {
        std::string body;
        std::string command;
        std::string value;
    } cases[] = {
        {"break", "break", ""},
        {"me:", "me", ""},
        {"tarvix:ok", "tarvix", "ok"},
        {"me:C:\\dir:x", "me", "C:\\dir:x"},
        {":value", "", "value"},
        {std::string("line count:\x10\x00\x00\x00", 15), "line count",
         std::string("\x10\x00\x00\x00", 4)},
    };
    // Only the first colon splits the body. With no colon, the whole body is the command. A
    // leading colon gives an empty command. The value keeps any later colons and raw bytes, so
    // "me:C:\\dir:x" gives "me" and "C:\\dir:x".
    for (const auto& c : cases) {
        std::string buffer = frame(c.body);
        const DebuggerMessage message = take_frame(buffer);
        EXPECT_EQ(message.status, FrameStatus::message) << c.body;
        EXPECT_EQ(message.command, c.command) << c.body;
        EXPECT_EQ(message.value, c.value) << c.body;
    }
}

TEST(DebuggerWire, FrameIsTakenOnlyOnceItsLastByteHasArrived) {
    const std::string whole = frame("skip count:abcd");
    std::string buffer;
    // whole is 4 + 15 = 19 bytes. Each prefix of 0 to 18 bytes, including those that cut the
    // length itself short, must give none and leave the buffer as it was.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        buffer = whole.substr(0, length);
        EXPECT_EQ(take_frame(buffer).status, FrameStatus::none) << length;
        EXPECT_EQ(buffer, whole.substr(0, length)) << "a partial frame stays in the buffer";
    }
    buffer = whole;
    EXPECT_EQ(take_frame(buffer).command, "skip count");
}

TEST(DebuggerWire, TwoFramesTogetherAreTakenByTwoPolls) {
    // The trailing "\x05" is the first byte of a next length prefix. It stays behind as an
    // incomplete frame.
    std::string buffer = frame("break") + frame("run") + "\x05";
    EXPECT_EQ(take_frame(buffer).command, "break");
    EXPECT_EQ(take_frame(buffer).command, "run");
    EXPECT_EQ(take_frame(buffer).status, FrameStatus::none);
    EXPECT_EQ(buffer, "\x05");
}

TEST(DebuggerWire, LengthsNoFrameCanHaveBreakTheStream) {
    // Zero, negative and over-limit lengths are broken at once, whatever bytes follow them.
    for (const int32_t length : {0, -1, INT32_MIN, frame_body_max_bytes + 1, INT32_MAX}) {
        std::string buffer = int32_bytes(length) + "run";
        EXPECT_EQ(take_frame(buffer).status, FrameStatus::broken) << length;
    }
    // A length of exactly the limit is allowed. With no body yet the answer is none, not broken.
    std::string largest = int32_bytes(frame_body_max_bytes);
    EXPECT_EQ(take_frame(largest).status, FrameStatus::none) << "waits for the body";
}

TEST(DebuggerWire, NumbersAreLittleEndianAndMissingBytesGiveNothing) {
    EXPECT_EQ(int32_bytes(12), std::string("\x0C\x00\x00\x00", 4));
    EXPECT_EQ(int64_bytes(-2), std::string("\xFE\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 8));
    // The bytes 01 02 03 04 read least significant first give 0x04030201.
    EXPECT_EQ(int32_at(std::string("\x01\x02\x03\x04", 4), 0), 0x04030201);
    EXPECT_EQ(int32_at("abc", 0), std::nullopt);
    // Offset 3 needs bytes 3 to 6, but a six-byte string ends at byte 5.
    EXPECT_EQ(int32_at("abcdef", 3), std::nullopt);
    EXPECT_EQ(int32_at("abcd", 7), std::nullopt);
    EXPECT_EQ(int16_at(std::string("\xFF\xFF", 2), 0), int16_t{-1});
}

} // namespace
