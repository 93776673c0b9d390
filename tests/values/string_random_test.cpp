// Long random sequences of statements over heap, conventional and fixed variables, checked
// against shadow copies and the storage invariants after every statement.
#include "runtime/values/string_ops.h"
#include "tests/values/string_test_fixture.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// Each kind is assigned differently in store: conventional values are capped, and fixed values are
// padded or cut.
enum class Kind { heap, conventional, fixed };

// shadow holds the text the descriptor must read after every statement. It is updated only after a
// successful assign.
struct Variable {
    StringDesc* s;
    std::string shadow;
    Kind kind;
};

// A string made by an expression, with the text it must hold.
struct Value {
    StringDesc* s;
    std::string expected;
};

// Each fixed field is 12 bytes followed by 8 guard bytes of 0xA5, which check_after requires to
// stay unchanged.
constexpr int fixed_length = 12;
constexpr int guard_length = 8;
constexpr uint8_t guard_byte = 0xA5;
// store cuts any longer value to this length before assigning it to a conventional variable, and
// cuts the shadow to match.
constexpr std::size_t longest_conventional_value = 3000;

// Builds random expressions from descriptors and, alongside them, the std::string text each must
// produce. It then assigns or compares them and checks every variable's shadow and the storage
// after each statement.
class RandomStatements {
  public:
    // The pool feeds views: eight random texts of up to 60 bytes and one 300-byte text.
    explicit RandomStatements(uint32_t seed) : random_(seed) {
        for (int i = 0; i < 8; ++i)
            pool_.push_back(random_text(60));
        pool_.push_back(std::string(300, 'p'));
        for (int i = 0; i < 6; ++i)
            variables_.push_back({string_new(0, false), "", Kind::heap});
        for (int i = 0; i < 3; ++i)
            variables_.push_back({string_new_conventional(0, false), "", Kind::conventional});
        for (int i = 0; i < 2; ++i) {
            // The whole buffer is filled with guard bytes first and then the first 12 are made
            // spaces. The field then starts equal to its 12-space shadow and only the tail holds
            // guards.
            std::fill(std::begin(fixed_storage_[i]), std::end(fixed_storage_[i]), guard_byte);
            std::fill(fixed_storage_[i], fixed_storage_[i] + fixed_length, ' ');
            variables_.push_back({string_new_fixed(fixed_storage_[i], fixed_length, false),
                                  std::string(fixed_length, ' '), Kind::fixed});
        }
    }

    // The descriptors are freed in the destructor body, while fixed_storage_ is still alive.
    ~RandomStatements() {
        for (const Variable& v : variables_)
            string_free(v.s);
    }

    // Runs one statement and checks everything; false after the first broken check.
    bool run_statement(int number) {
        // temp_cleanup(base) releases whatever the statement left on the temp list, and
        // check_after confirms the fill really returns to base.
        const uint32_t base = temp_list_fill();
        // One statement in ten compares, one renews, one copies, and the remaining seven assign an
        // expression.
        switch (pick(10)) {
        case 0:
            if (!compare_and_search()) return false;
            break;
        case 1:
            renew_variable();
            break;
        case 2:
            copy_variable();
            break;
        default:
            assign_expression();
            break;
        }
        temp_cleanup(base);
        return check_after(number, base);
    }

  private:
    // Returns a value from 0 to count - 1, so count must be at least 1.
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }

    std::string random_text(int longest) {
        // The alphabet has spaces for trims, both letter cases for case changes, a tab, and the
        // high bytes 0x80 and 0xFF. sizeof - 1 leaves out the terminating NUL.
        static constexpr char alphabet[] = "  aAbBzZ09 \t\x80\xff";
        std::string text(static_cast<std::size_t>(pick(longest + 1)), ' ');
        for (char& c : text)
            c = alphabet[pick(sizeof alphabet - 1)];
        return text;
    }

    static StringDesc* new_temporary(const std::string& text) {
        StringDesc* t = string_new(static_cast<uint32_t>(text.size()), true);
        std::copy(text.begin(), text.end(), t->text);
        return t;
    }

    Value leaf() {
        // Cases 0 and 1 both pick a variable, so a variable is the leaf in two of eight picks. Its
        // own descriptor is used, not a copy.
        switch (pick(8)) {
        case 0:
        case 1: {
            const Variable& v = variables_[pick(static_cast<int>(variables_.size()))];
            return {v.s, v.shadow};
        }
        case 2: {
            const std::string& text = pool_[pick(static_cast<int>(pool_.size()))];
            return {string_view_len(text.data(), static_cast<uint32_t>(text.size())), text};
        }
        case 3: {
            std::string text = random_text(40);
            return {new_temporary(text), text};
        }
        case 4: {
            std::string text = random_text(150);
            StringDesc* t = string_new_conventional(static_cast<uint32_t>(text.size()), true);
            std::copy(text.begin(), text.end(), t->text);
            return {t, text};
        }
        case 5: {
            const int code = pick(256);
            return {string_chr(code), std::string(1, static_cast<char>(code))};
        }
        case 6: {
            // The count runs from -3 to 26, so negative counts occur. The expected text clamps
            // them to zero spaces.
            const int count = pick(30) - 3;
            return {string_spaces(count), std::string(std::max(count, 0), ' ')};
        }
        default: {
            // The fill runs up to 999, and the expected text keeps only its low byte through the
            // char cast, e.g. 321 becomes 'A', matching string_repeat. Counts up to 7999 exceed
            // the conventional cap.
            const int count = pick(8000);
            const int fill = pick(1000);
            return {string_repeat(count, fill), std::string(count, static_cast<char>(fill))};
        }
        }
    }

    // Bytes 0x80 and 0xFF fail the letter range tests, so they are never changed.
    static std::string upper(std::string text) {
        for (char& c : text)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        return text;
    }
    static std::string lower(std::string text) {
        for (char& c : text)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        return text;
    }
    // Models string_mid. On "HELLO", start -1 with count 3 becomes start 1 with count 1, giving
    // "H". A start past the end or a count at or below zero gives "", and substr stops at the end
    // of the text.
    static std::string mid(const std::string& text, int64_t start, int64_t count,
                           bool count_given) {
        const int64_t length = static_cast<int64_t>(text.size());
        if (!count_given) count = length;
        if (start <= 0) {
            if (count_given) count += start - 1;
            start = 1;
        }
        if (count <= 0 || start > length) return "";
        return text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count));
    }

    // Each level returns a leaf one time in three (always at depth 0). Otherwise it concatenates
    // two subexpressions one time in four, or applies one span, trim or case operation to a single
    // subexpression.
    Value expression(int depth) {
        if (depth == 0 || pick(3) == 0) return leaf();
        if (pick(4) == 0) {
            Value a = expression(depth - 1);
            Value b = expression(depth - 1);
            return {string_concat(a.s, b.s), a.expected + b.expected};
        }
        Value in = expression(depth - 1);
        const int length = static_cast<int>(in.expected.size());
        // n runs from -3 to length + 2, so negative counts and counts past the end both occur.
        const int n = pick(length + 6) - 3;
        const std::string& text = in.expected;
        switch (pick(9)) {
        case 0:
            return {string_left(in.s, n), text.substr(0, std::clamp(n, 0, length))};
        case 1:
            return {string_right(in.s, n),
                    text.substr(static_cast<std::size_t>(length - std::clamp(n, 0, length)))};
        case 2: {
            // count runs from -2 to length + 1, covering empty, negative and overlong spans.
            const int count = pick(length + 4) - 2;
            return {string_mid(in.s, n, count, true), mid(text, n, count, true)};
        }
        case 3:
            return {string_mid(in.s, n, 0, false), mid(text, n, 0, false)};
        case 4: {
            // An all-space text has no first non-space, so the expected result is empty.
            const auto first = text.find_first_not_of(' ');
            return {string_trim_left(in.s), first == std::string::npos ? "" : text.substr(first)};
        }
        case 5:
            // For an all-space text find_last_not_of gives npos, and npos + 1 wraps to 0, so
            // substr(0, 0) expects "".
            return {string_trim_right(in.s), text.substr(0, text.find_last_not_of(' ') + 1)};
        case 6: {
            const auto first = text.find_first_not_of(' ');
            const std::string trimmed =
                first == std::string::npos
                    ? ""
                    : text.substr(first, text.find_last_not_of(' ') - first + 1);
            return {string_trim(in.s), trimmed};
        }
        case 7:
            return {string_upper(in.s), upper(text)};
        default:
            return {string_lower(in.s), lower(text)};
        }
    }

    void store(Variable& dest, Value value) {
        if (dest.kind == Kind::conventional && value.expected.size() > longest_conventional_value) {
            value.s = string_left(value.s, longest_conventional_value);
            value.expected.resize(longest_conventional_value);
        }
        string_assign(dest.s, value.s);
        // A fixed field keeps its 12 bytes, so the shadow is padded with spaces or cut: "ab"
        // becomes "ab" followed by ten spaces.
        if (dest.kind == Kind::fixed) {
            value.expected.resize(fixed_length, ' ');
        }
        dest.shadow = value.expected;
    }

    void assign_expression() {
        Variable& dest = variables_[pick(static_cast<int>(variables_.size()))];
        store(dest, expression(3));
    }

    // source may be the same entry as dest, which covers self-assignment.
    void copy_variable() {
        Variable& dest = variables_[pick(static_cast<int>(variables_.size()))];
        const Variable& source = variables_[pick(static_cast<int>(variables_.size()))];
        store(dest, {source.s, source.shadow});
    }

    void renew_variable() {
        Variable& v = variables_[pick(static_cast<int>(variables_.size()))];
        // Fixed variables are left as they are. Heap and conventional ones are freed and replaced
        // by a fresh empty string of the same kind.
        if (v.kind == Kind::fixed) return;
        string_free(v.s);
        v.s = v.kind == Kind::heap ? string_new(0, false) : string_new_conventional(0, false);
        v.shadow.clear();
    }

    // The expected search position counts from 1, and 0 means not found: "abc" in "xabc" is found
    // at index 1, giving 2. Searches are made only when both texts are non-empty.
    bool compare_and_search() {
        const Value a = expression(2);
        const Value b = expression(2);
        const int expected_order = a.expected.compare(b.expected);
        // Turns std::string's ordering into -1, 0 or 1 to match string_compare's sign.
        const int expected_sign = (expected_order > 0) - (expected_order < 0);
        EXPECT_EQ(string_compare(a.s, b.s), expected_sign) << a.expected << " / " << b.expected;
        if (!b.expected.empty() && !a.expected.empty()) {
            const auto found = a.expected.find(b.expected);
            const int32_t position = found == std::string::npos ? 0 : int32_t(found) + 1;
            EXPECT_EQ(string_instr(0, a.s, b.s, false), position);
        }
        return !::testing::Test::HasFailure();
    }

    // After cleanup, checks that the fill is at base, the storage invariants hold, each variable
    // equals its shadow, and every guard byte is intact.
    bool check_after(int number, uint32_t base) {
        std::string why;
        EXPECT_EQ(temp_list_fill(), base) << "statement " << number;
        EXPECT_TRUE(string_invariants_hold(&why)) << "statement " << number << ": " << why;
        for (std::size_t i = 0; i < variables_.size(); ++i)
            EXPECT_EQ(text_of(variables_[i].s), variables_[i].shadow)
                << "statement " << number << ", variable " << i;
        for (const auto& storage : fixed_storage_)
            for (int i = fixed_length; i < fixed_length + guard_length; ++i)
                EXPECT_EQ(storage[i], guard_byte) << "statement " << number;
        return !::testing::Test::HasFailure();
    }

    std::mt19937 random_;
    std::vector<std::string> pool_;
    std::vector<Variable> variables_;
    uint8_t fixed_storage_[2][fixed_length + guard_length];
};

using StringRandomTest = StringTest;

// Each seed gets a fresh RandomStatements, whose destructor frees its variables before the next
// seed starts. The run stops at the first failing statement.
TEST_F(StringRandomTest, LongStatementSequencesKeepEveryStringAndInvariantIntact) {
    for (uint32_t seed : {1u, 2u, 3u, 20240611u}) {
        SCOPED_TRACE(seed);
        RandomStatements statements(seed);
        for (int number = 0; number < 5000; ++number)
            if (!statements.run_statement(number)) return;
    }
}

} // namespace
