// Reading keys as the module does: key text, key hits, and clearing the stores.
#include "runtime/input/key_reading.h"

#include "runtime/core/conventional_memory.h"
#include "runtime/values/string_desc.h"
#include "tests/input/key_pipeline_fixture.h"

#include <cstdlib>
#include <string>

namespace {

namespace kc = key_code;

using KeyReadingTest = KeyPipelineTest;

// Builds the string from exactly length bytes, so zero bytes inside the key text are kept.
std::string text_of(const KeyText& key) {
    return std::string(reinterpret_cast<const char*>(key.bytes.data()), key.length);
}

// F1 has no character, so it reads as two bytes: 0, then its scan code 0x3B. An empty buffer reads
// with length 0.
TEST_F(KeyReadingTest, QThenF1ReadAsQThenZeroAnd59ThenNothing) {
    press({'q', kc::f1});
    EXPECT_EQ(text_of(take_key_text()), "q");
    EXPECT_EQ(text_of(take_key_text()), std::string("\0\x3B", 2));
    EXPECT_EQ(take_key_text().length, 0);
}

// Even when no key is left, read_key_string returns a descriptor, not null: a temporary empty
// string.
TEST_F(KeyReadingTest, KeysReadAsTemporaryStrings) {
    press({'q', kc::f1});
    for (const std::string& expected :
         {std::string("q"), std::string("\0\x3B", 2), std::string()}) {
        const StringDesc* text = read_key_string();
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(text->temporary);
        EXPECT_EQ(text_of(text), expected);
    }
}

// 0xE9 has no scan code, and the code 0 stores the pair (0, 0). Each reads as one byte, unlike
// F1's two.
TEST_F(KeyReadingTest, ACharacterWithoutScanCodeAndTheCodeZeroReadAsOneByte) {
    press({0xE9, 0});
    EXPECT_EQ(text_of(take_key_text()), "\xE9");
    EXPECT_EQ(text_of(take_key_text()), std::string(1, '\0'));
}

TEST_F(KeyReadingTest, SixteenKeysReadAsTheFirstFifteenThenNothing) {
    // Wrap the ring first, so the fifteen keys straddle the end of the slots.
    for (int i = 0; i < 7; ++i) {
        key_down('z');
        take_key_text();
    }
    // Sixteen keys go in without a refill, so p is not stored and the read stops after o.
    const std::string typed = "abcdefghijklmnop";
    for (char c : typed)
        key_down(c);
    std::string read;
    for (KeyText key = take_key_text(); key.length != 0; key = take_key_text()) {
        read += text_of(key);
    }
    EXPECT_EQ(read, typed.substr(0, 15));
    // Once every key is read, the head and tail words at 0x41A and 0x41C are equal.
    EXPECT_EQ(conventional_memory[0x41A], conventional_memory[0x41C]);
}

// While an error is pending nothing is read, and the key stays for the read made after the error
// clears.
TEST_F(KeyReadingTest, APendingErrorReadsNothingAndLeavesTheKey) {
    key_down('w');
    runtime_control.pending_error = 5;
    EXPECT_EQ(take_key_text().length, 0);
    runtime_control.pending_error = 0;
    EXPECT_EQ(text_of(take_key_text()), "w");
}

// Reading an empty queue returns 0 but leaves last_key_hit at the last real entry, -13.
TEST_F(KeyReadingTest, EnterReadsAsPressThenReleaseThenZero) {
    key_down(13);
    key_up(13);
    EXPECT_EQ(read_key_hit(), 13);
    EXPECT_EQ(read_key_hit(), -13);
    EXPECT_EQ(last_key_hit(), -13);
    EXPECT_EQ(read_key_hit(), 0);
    EXPECT_EQ(last_key_hit(), -13);
}

TEST_F(KeyReadingTest, TheKeyHitQueueKeepsTheNewest8191Entries) {
    for (KeyCode code = 1; code <= 8200; ++code)
        key_hit_queue_push({code, false});
    // Of 8200 pushes the oldest 9 are dropped, so the first read gives 8200 - 8191 + 1 = 10. count
    // starts at 1 for that read.
    EXPECT_EQ(read_key_hit(), 8200 - 8191 + 1);
    KeyCode last = 0;
    int count = 1;
    for (KeyCode code = read_key_hit(); code != 0; code = read_key_hit()) {
        last = code;
        ++count;
    }
    EXPECT_EQ(count, 8191);
    EXPECT_EQ(last, 8200);
}

// Store 1 is the BIOS buffer, 2 the key-hit queue and 3 the port. Clearing with no store given
// empties all three, and none of these raises an error.
TEST_F(KeyReadingTest, ClearingEmptiesTheNamedStoreOrAllOfThem) {
    const struct {
        int32_t store;
        bool given;
        bool bios_left, queue_left, port_left;
    } cases[] = {
        {1, true, false, true, true},
        {2, true, true, false, true},
        {3, true, true, true, false},
        {0, false, false, false, false},
    };
    for (const auto& c : cases) {
        SetUp();
        key_down('c');
        clear_key_buffers(c.store, c.given);
        EXPECT_EQ(take_key_text().length != 0, c.bios_left) << c.store;
        EXPECT_EQ(read_key_hit() != 0, c.queue_left) << c.store;
        EXPECT_EQ(port60_waiting() != 0, c.port_left) << c.store;
        EXPECT_EQ(runtime_control.pending_error, 0);
    }
}

// With a store given, 0, 4 and -1 all raise error 5 and leave every store as it was. 0 is valid
// only when no store is given.
TEST_F(KeyReadingTest, ClearingAnUnknownStoreRaisesError5AndClearsNothing) {
    for (int32_t store : {0, 4, -1}) {
        SetUp();
        key_down('c');
        clear_key_buffers(store, true);
        EXPECT_EQ(runtime_control.pending_error, 5) << store;
        runtime_control.pending_error = 0;
        EXPECT_EQ(text_of(take_key_text()), "c");
        EXPECT_EQ(read_key_hit(), 'c');
        EXPECT_EQ(port60_waiting(), 1u);
    }
}

// EXPECT_EXIT runs the reads in a child process, where no byte has reached the port yet. Both
// reads must return 129 for exit code 0.
TEST(KeyReadingDeathTest, ThePortReads129BeforeAnyKey) {
    EXPECT_EXIT(std::exit(port60_read() == 129 && port60_read() == 129 ? 0 : 1),
                ::testing::ExitedWithCode(0), "");
}

// A byte equal to the one still waiting is not added again. Reading an empty port returns the last
// byte read, and once nothing waits, the same byte is accepted again.
TEST_F(KeyReadingTest, ThePortCollapsesRepeatsAndDropsItsOldestByteWhenFull) {
    port60_append(5);
    port60_append(5);
    EXPECT_EQ(port60_waiting(), 1u);
    EXPECT_EQ(port60_read(), 5);
    EXPECT_EQ(port60_read(), 5); // the byte read last, again
    port60_append(5);            // nothing waits, so the same code is taken again
    EXPECT_EQ(port60_waiting(), 1u);
    port60_clear();

    for (int i = 0; i < 300; ++i)
        port60_append(static_cast<uint8_t>(i % 256));
    EXPECT_EQ(port60_waiting(), 256u);
    // The port holds 256 bytes. Of 300 appends (0 to 255, then 0 to 43), the oldest 44 are
    // dropped, so reading starts at 44 and ends at the second 43.
    EXPECT_EQ(port60_read(), 44); // 0-43 were dropped to make room
    uint8_t last = 0;
    while (port60_waiting() != 0)
        last = port60_read();
    EXPECT_EQ(last, 43);
}

} // namespace
