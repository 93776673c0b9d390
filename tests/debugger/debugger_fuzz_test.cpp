// Randomized frames and variable requests: the parser and the decoder take any bytes, and no
// request reaches memory its variable does not own (each variable lives in its own heap block,
// so AddressSanitizer sees every stray byte).
#include "debugger/variable_access.h"
#include "debugger/watchpoints.h"
#include "runtime/core/control.h"
#include "runtime/values/string_startup.h"
#include "tests/debugger/debugger_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace {

using debugger_test::RequestFields;

// Iterations per seed in each test.
constexpr int iterations = 100'000;

// Variables whose storage, array descriptors and array data are each an exact heap block.
class HeapVariables {
  public:
    // Builds plain cells of 1, 2, 4, 8 and 16 bytes, a string cell and six arrays. The last array
    // has neither data nor dimensions, so its data is null.
    HeapVariables() {
        for (const uint32_t size : {1u, 2u, 4u, 8u, 16u})
            add_cell(block(size), {VariableKind::plain, size});
        add_cell(string_permanent_copy("text"), {VariableKind::string, sizeof(StringDesc)});
        add_array(20, ArrayElements::plain, {{1, 5, 1}});
        add_array(30, ArrayElements::plain, {{1, 3, 1}, {0, 5, 1}});
        add_array(12, ArrayElements::plain, {{0, 3, 1}});
        // The 16-byte array holds two string addresses: the first points to "zero", the second is
        // null.
        uint8_t* texts = add_array(16, ArrayElements::string_addresses, {{0, 2, 1}});
        StringDesc* strings[2] = {string_permanent_copy("zero"), nullptr};
        // Copied as bytes because the block is raw storage, not typed pointers.
        std::memcpy(texts, strings, sizeof strings);
        add_array(4, ArrayElements::plain, {{0, 10, 1}});
        add_array(0, ArrayElements::plain, {});
        // Built after every push_back, so the vectors no longer reallocate and the pointers stay
        // valid.
        record_ = {entries_.data(), shapes_.data(), static_cast<int32_t>(entries_.size())};
    }
    // Points into this object, so it is valid only while the object lives.
    VariableTable table() const { return &record_; }
    int32_t count() const { return record_.count; }

  private:
    // Each allocation is its own unique_ptr, so every variable's bytes form a separate heap block.
    uint8_t* block(std::size_t size) {
        blocks_.push_back(std::make_unique<uint8_t[]>(size));
        return blocks_.back().get();
    }
    // A table entry is the address of a pointer-sized block that holds the storage's address, kept
    // as uint64_t.
    void add_cell(void* storage, VariableShape shape) {
        auto* cell = reinterpret_cast<void**>(block(sizeof(void*)));
        *cell = storage;
        entries_.push_back(reinterpret_cast<uint64_t>(cell));
        shapes_.push_back(shape);
    }
    // The descriptor sits in its own block. The return is the data block, or null when bytes is 0.
    uint8_t* add_array(std::size_t bytes, ArrayElements elements,
                       std::vector<ArrayDimension> dimensions) {
        auto* array = reinterpret_cast<ArrayDescriptor*>(block(sizeof(ArrayDescriptor)));
        *array = ArrayDescriptor{};
        array->data = bytes > 0 ? block(bytes) : nullptr;
        array->data_bytes = static_cast<int64_t>(bytes);
        array->elements = elements;
        array->dimension_count = static_cast<int32_t>(dimensions.size());
        for (std::size_t index = 0; index < dimensions.size(); ++index)
            array->dimensions[index] = dimensions[index];
        add_cell(array, {VariableKind::array, sizeof(ArrayDescriptor)});
        return array->data;
    }

    // Owns every block that the table entries, descriptors and data point into.
    std::vector<std::unique_ptr<uint8_t[]>> blocks_;
    std::vector<uint64_t> entries_;
    std::vector<VariableShape> shapes_;
    VariableTableRecord record_{};
};

// A seeded mt19937, so the same seed repeats a whole run.
class Random {
  public:
    explicit Random(uint32_t seed) : engine_(seed) {}
    // Both bounds are included.
    int32_t between(int32_t low, int32_t high) {
        return std::uniform_int_distribution<int32_t>(low, high)(engine_);
    }
    // For example, chance(30) is true for draws 0 to 29 out of 0 to 99, that is 30 percent.
    bool chance(int percent) { return between(0, 99) < percent; }
    template <typename T>
    const T& pick(const std::vector<T>& items) {
        // The list must not be empty, since the upper bound would then be -1.
        return items[static_cast<std::size_t>(between(0, static_cast<int32_t>(items.size()) - 1))];
    }
    // The length is drawn from 0 to most inclusive, and each byte from 0 to 255.
    std::string bytes(int32_t most) {
        std::string text(static_cast<std::size_t>(between(0, most)), '\0');
        for (char& byte : text)
            byte = static_cast<char>(between(0, 255));
        return text;
    }
    // Mixes boundary values such as zero, ±1 and the int32 extremes with small and full-range
    // random values.
    int32_t wild() {
        return pick(std::vector<int32_t>{0, 1, -1, 4, 8, 12, 16, INT32_MAX, INT32_MIN,
                                         between(-100, 100), between(INT32_MIN, INT32_MAX)});
    }

  private:
    std::mt19937 engine_;
};

// Type names with and without a size, an empty name, and names with no size after the asterisk.
const std::vector<std::string> type_names{
    "SINGLE",      "INTEGER",  "LONG",         "STRING",    "STRING * 4",
    "STRING * 99", "_BIT * 3", "_BIT",         "_BIT * 70", "_UNSIGNED _BIT * 64",
    "_FLOAT",      "DOUBLE",   "_INTEGER64",   "_BYTE",     "",
    "BIT *",       "STRING *", "UNSIGNED LONG"};

// Mostly plausible fields, with occasional wild values. The table index range goes one or two past
// each end of the table.
RequestFields random_request(Random& random, int32_t table_count) {
    RequestFields fields;
    fields.tag = random.wild();
    fields.is_array = static_cast<uint8_t>(random.chance(50) ? random.between(0, 255) : 0);
    fields.declared_at_line = random.chance(80) ? 0 : random.wild();
    fields.table_index = random.chance(90) ? random.between(-2, table_count + 1) : random.wild();
    // Zero to three indexes, mostly from -2 to 12.
    const int32_t dimensions = random.between(0, 3);
    for (int32_t dimension = 0; dimension < dimensions; ++dimension)
        fields.indexes.push_back(random.chance(90) ? random.between(-2, 12) : random.wild());
    fields.element_size = random.chance(50) ? 0 : random.wild();
    fields.compound = random.chance(70) ? 0 : random.wild();
    fields.member_code = random.chance(70) ? 0 : random.wild();
    fields.member_offset = random.chance(60) ? random.between(-8, 40) : random.wild();
    fields.storage = random.chance(80) ? random.between(-4, 40) : random.wild();
    fields.reply_tag = random.wild();
    fields.scope = random.chance(90) ? "" : random.bytes(6);
    fields.type_name = random.chance(90) ? random.pick(type_names) : random.bytes(12);
    fields.tail = random.chance(50)
                      ? random.bytes(24)
                      : random.pick(std::vector<std::string>{"=1", "<= 5", "=\"text\"", "<>",
                                                             "> -3", "=&HFFFFFFFFFFFFFFFFFF"});
    return fields;
}

// A valid encoding, often damaged: bytes changed, cut short or extended.
std::string mangled(Random& random, std::string bytes) {
    // In 30 percent of cases, one to four bytes are replaced at random positions; the loop stops
    // if the text is empty.
    if (random.chance(30))
        for (int flips = random.between(1, 4); flips > 0 && !bytes.empty(); --flips)
            bytes[static_cast<std::size_t>(
                random.between(0, static_cast<int32_t>(bytes.size()) - 1))] =
                static_cast<char>(random.between(0, 255));
    // In 20 percent of cases, the text is cut to a length from 0 up to its full size.
    if (random.chance(20))
        bytes.resize(
            static_cast<std::size_t>(random.between(0, static_cast<int32_t>(bytes.size()))));
    // In 10 percent of cases, up to 8 random bytes are appended.
    if (random.chance(10)) bytes += random.bytes(8);
    return bytes;
}

// Parameterized by the random seed.
class DebuggerFuzz : public ::testing::TestWithParam<uint32_t> {
  protected:
    // The string storage is started once for the whole suite.
    static void SetUpTestSuite() { string_storage_startup(); }
};

// Feeds random frames and random bytes into take_frame. It checks what each outcome does to the
// buffer.
TEST_P(DebuggerFuzz, FrameParserTakesAnyBytes) {
    Random random(GetParam());
    std::string buffer;
    std::size_t frames = 0;
    for (int iteration = 0; iteration < iterations; ++iteration) {
        if (random.chance(50)) {
            const std::string body = random.bytes(40);
            // The declared length is usually the true body length, otherwise a wild value.
            const int32_t length =
                random.chance(90) ? static_cast<int32_t>(body.size()) : random.wild();
            buffer += int32_bytes(length) + body;
        } else {
            buffer += random.bytes(8);
        }
        const std::size_t before = buffer.size();
        // The length is read before take_frame consumes the bytes, so it can be compared with what
        // was taken.
        const std::optional<int32_t> length = int32_at(buffer, 0);
        const DebuggerMessage message = take_frame(buffer);
        switch (message.status) {
        case FrameStatus::message: {
            ++frames;
            // A message consumes exactly its 4-byte length plus that many body bytes.
            ASSERT_EQ(before - buffer.size(), 4 + static_cast<std::size_t>(*length));
            const std::size_t parts = message.command.size() + message.value.size();
            // The command and value together fill the body, or all of it but one byte.
            ASSERT_TRUE(parts == static_cast<std::size_t>(*length) ||
                        parts + 1 == static_cast<std::size_t>(*length));
            break;
        }
        // Nothing complete yet: the buffer is left as it was.
        case FrameStatus::none:
            ASSERT_EQ(buffer.size(), before);
            break;
        // A broken frame also leaves the buffer untouched; the test then drops it.
        case FrameStatus::broken:
            ASSERT_EQ(buffer.size(), before);
            buffer.clear(); // the session would end here
            break;
        }
        // Keeps a large declared length from making the buffer grow without end.
        if (buffer.size() > 4096) buffer.clear();
    }
    EXPECT_GT(frames, 0u);
}

// Sends random, often damaged requests to the read, write and watch functions. Heap blocks sized
// exactly to each variable make any stray access show.
TEST_P(DebuggerFuzz, RequestsNeverReachPastTheirVariables) {
    Random random(GetParam());
    HeapVariables variables;
    DebuggerState state;
    // Gives the requests a current line and level to work with.
    debug_cells.line = 20;
    debug_cells.level = 1;
    std::size_t reads = 0;
    for (int iteration = 0; iteration < iterations; ++iteration) {
        const RequestFields fields = random_request(random, variables.count());
        const RequestForm form = random.chance(50) ? RequestForm::get : RequestForm::set_or_watch;
        // The valid encoding is damaged before decoding, so the decoder sees broken input as well.
        const std::string value = mangled(random, fields.encode(form));
        const std::optional<VariableRequest> request = decode_variable_request(value, form);
        if (request && form == RequestForm::get) {
            // Counts the reads that returned a value; at least one must succeed over the run.
            reads += read_variable(state, *request, variables.table()).has_value();
        } else if (request) {
            // Writes to strings stay short so the string heap never fills over the run.
            if (request->tail.size() <= 24) write_variable(state, *request, variables.table());
        }
        // The same bytes also go to the watch list operations in half of the iterations; draws 5
        // to 9 do nothing.
        switch (random.between(0, 9)) {
        case 0:
            edit_watch_list(state, "set global watchpoint", value);
            break;
        case 1:
            edit_watch_list(state, "clear global watchpoint", value);
            break;
        case 2:
            edit_watch_list(state, "set local watchpoint", value);
            break;
        case 3:
            clear_last_watchpoint(state);
            break;
        case 4:
            check_watchpoints(state, variables.table(), variables.table());
            break;
        default:
            break;
        }
        // Resets the state so the watch lists stay bounded over 100,000 iterations.
        if (state.global_watches.size() + state.local_watches.size() > 2048)
            state = DebuggerState{};
        // No request, damaged or not, may leave a pending runtime error.
        ASSERT_EQ(runtime_control.pending_error.load(), 0) << "iteration " << iteration;
    }
    EXPECT_GT(reads, 0u);
}

// Three fixed seeds, so a failure can be repeated.
INSTANTIATE_TEST_SUITE_P(FixedSeeds, DebuggerFuzz, ::testing::Values(1u, 20260101u, 777u));

} // namespace
