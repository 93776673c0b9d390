// The watch lists: entries keyed by the request's leading fields, and the condition check.
#include "debugger/watchpoints.h"

#include "debugger/debugger_wire.h"
#include "debugger/value_text.h"
#include "debugger/variable_access.h"
#include "debugger/variable_request.h"
#include "runtime/core/control.h"
#include "runtime/values/text_to_number.h"

namespace {

// Four bytes that open every entry; an int32 record length follows them, then the record.
const std::string entry_marker("\xFF\xFF\xFF\xFF", 4);

// One entry of a watch list: where it starts and its record.
struct WatchEntry {
    std::size_t start;
    std::size_t size; // marker, length and record
    std::string_view record;
};

// The entry at `offset`, or nothing at the end of the list. The lists are only ever built by
// edit_watch_list, so every entry is whole; the walk still refuses one that is not.
std::optional<WatchEntry> entry_at(std::string_view list, std::size_t offset) {
    if (list.substr(offset, 4) != entry_marker) return std::nullopt;
    const std::optional<int32_t> length = int32_at(list, offset + 4);
    // A record needs at least 4 bytes, the tail length edit_watch_list appends, and must fit after
    // the 8-byte header: a 20-byte list read at offset 0 allows a length of at most 12.
    if (!length || *length < 4 || static_cast<std::size_t>(*length) > list.size() - offset - 8)
        return std::nullopt;
    const auto record_bytes = static_cast<std::size_t>(*length);
    return WatchEntry{offset, 8 + record_bytes, list.substr(offset + 8, record_bytes)};
}

// Erases only the first entry whose record starts with the key, then returns at once, since the
// erase shifts every later offset.
void remove_entry_with_key(std::string& list, std::string_view key) {
    std::size_t offset = 0;
    while (const std::optional<WatchEntry> entry = entry_at(list, offset)) {
        if (entry->record.starts_with(key)) {
            list.erase(entry->start, entry->size);
            return;
        }
        offset += entry->size;
    }
}

enum class Relation { equal, less_equal, greater_equal, not_equal, less, greater };

struct Condition {
    Relation relation;
    std::string_view operand; // without surrounding blanks
};

// Only spaces are trimmed; an empty or all-space text gives an empty view.
std::string_view without_blanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::optional<Condition> parse_condition(std::string_view condition) {
    // Each two-character operator starting with '<' or '>' comes before the single '<' and '>', so
    // "<= 5" gives less_equal with operand "5". The condition is not trimmed first, so one that
    // starts with a blank, or with no operator, does not parse.
    constexpr std::pair<std::string_view, Relation> operators[] = {
        {"=", Relation::equal},      {"<=", Relation::less_equal}, {">=", Relation::greater_equal},
        {"<>", Relation::not_equal}, {"<", Relation::less},        {">", Relation::greater},
    };
    for (const auto& [text, relation] : operators)
        if (condition.starts_with(text))
            return Condition{relation, without_blanks(condition.substr(text.size()))};
    return std::nullopt;
}

template <typename Value>
bool holds(Relation relation, const Value& left, const Value& right) {
    switch (relation) {
    case Relation::equal:
        return left == right;
    case Relation::less_equal:
        return left <= right;
    case Relation::greater_equal:
        return left >= right;
    case Relation::not_equal:
        return left != right;
    case Relation::less:
        return left < right;
    case Relation::greater:
        return left > right;
    }
    // Reached only for a value outside the listed relations.
    return false;
}

bool text_matches(const Condition& condition, std::string_view value) {
    std::string_view operand = condition.operand;
    // A quoted operand is compared without its quotes against the value exactly as stored; an
    // unquoted one against the value trimmed of spaces. For the value "ab  ", the condition ="ab"
    // fails but =ab holds.
    if (operand.size() >= 2 && operand.front() == '"' && operand.back() == '"')
        operand = operand.substr(1, operand.size() - 2);
    else
        value = without_blanks(value);
    // string_view compares bytes as unsigned, a proper prefix first: the runtime's order.
    return holds(condition.relation, value, operand);
}

// A conversion that raises an error (an oversized "&H" literal) must not leave it pending
// while the program is held: such a condition does not match.
std::optional<long double> number_of(std::string_view text) {
    const long double number = text_view_to_number(text);
    if (runtime_control.pending_error.load() != 0) {
        runtime_control.pending_error.store(0);
        return std::nullopt;
    }
    return number;
}

bool number_matches(const Condition& condition, std::string_view type_name,
                    std::string_view value) {
    // The variable's bytes are first turned into text by decode_value for its type, then into a
    // number like the operand.
    const std::optional<long double> left = number_of(decode_value(type_name, value));
    const std::optional<long double> right = number_of(condition.operand);
    // When either side fails to convert, the condition does not match.
    return left && right && holds(condition.relation, *left, *right);
}

// The stop body: "watchpoint:", tag, index byte count, the indexes, member_offset, then the
// condition as an int16 length and its bytes. The tail was read with an int16 length, so its size
// fits the cast.
std::string hit_message(const VariableRequest& request) {
    std::string body = "watchpoint:";
    body += int32_bytes(request.tag);
    body += int32_bytes(static_cast<int32_t>(request.indexes.size()));
    body += request.indexes;
    body += int32_bytes(request.member_offset);
    const auto condition_length = static_cast<int16_t>(request.tail.size());
    body.append(reinterpret_cast<const char*>(&condition_length), sizeof condition_length);
    body += request.tail;
    return body;
}

std::optional<std::string> first_hit(DebuggerState& state, const std::string& list,
                                     VariableTable table, bool local) {
    // Only the local list is filtered by procedure; global entries are checked wherever the
    // program stands.
    const std::string current_key = local ? current_procedure_key(state) : std::string();
    std::size_t next_offset = 0;
    while (const std::optional<WatchEntry> entry = entry_at(list, next_offset)) {
        // The offset moves on before any skip below, so an entry that is skipped still lets the
        // walk go on.
        next_offset += entry->size;
        const std::string_view record = entry->record;
        const std::optional<VariableRequest> request =
            decode_variable_request(record.substr(0, record.size() - 4), RequestForm::set_or_watch);
        if (!request) continue;
        if (local && request->scope != current_key) continue;
        const std::optional<std::string> value = read_variable(state, *request, table);
        if (!value) continue;
        const std::optional<Condition> condition = parse_condition(request->tail);
        if (!condition) continue;
        // A type name that contains "STRING" anywhere is compared as text; every other type is
        // compared as a number.
        const bool matched = request->type_name.find("STRING") != std::string::npos
                                 ? text_matches(*condition, *value)
                                 : number_matches(*condition, request->type_name, *value);
        if (!matched) continue;
        // Keeps the list's letter and the whole record, so clear_last_watchpoint can rebuild the
        // key; the appended length it still carries is ignored by decoding.
        state.last_watch_hit = (local ? "l" : "g") + std::string(record);
        return hit_message(*request);
    }
    return std::nullopt;
}

} // namespace

// A level outside the call stack gives the empty key; an entry with no comma is returned whole.
std::string current_procedure_key(const DebuggerState& state) {
    if (debug_cells.level < 0 ||
        static_cast<std::size_t>(debug_cells.level) >= state.call_stack.size())
        return {};
    const std::string& entry = state.call_stack[static_cast<std::size_t>(debug_cells.level)];
    return entry.substr(0, entry.find(','));
}

void edit_watch_list(DebuggerState& state, std::string_view command, std::string_view value) {
    const std::optional<VariableRequest> request =
        decode_variable_request(value, RequestForm::set_or_watch);
    if (!request || request->storage == 0) return;
    // Only a command containing " global ", with its blanks, edits the global list; any other
    // edits the local one.
    std::string& list = command.find(" global ") != std::string_view::npos ? state.global_watches
                                                                           : state.local_watches;
    // Removal runs for a set as well as a clear, so a set replaces any entry already holding the
    // same key.
    remove_entry_with_key(list, value.substr(0, request->key_bytes));
    if (!command.starts_with("set ")) return;
    std::string record(value);
    // The record is the request followed by its tail length: a 60-byte value with a 5-byte tail
    // makes a 64-byte record and grows the list by 72 bytes.
    record += int32_bytes(static_cast<int32_t>(request->tail.size()));
    list += entry_marker;
    list += int32_bytes(static_cast<int32_t>(record.size()));
    list += record;
}

void clear_last_watchpoint(DebuggerState& state) {
    if (state.last_watch_hit.empty()) return;
    const std::string_view command =
        state.last_watch_hit.front() == 'g' ? "clear global watchpoint" : "clear local watchpoint";
    // The record after the list letter still starts with the entry's key, which is all the removal
    // matches on.
    const std::string record = state.last_watch_hit.substr(1);
    edit_watch_list(state, command, record);
}

std::optional<std::string> check_watchpoints(DebuggerState& state, VariableTable global_var_table,
                                             VariableTable local_var_table) {
    // The global list is walked first, so a global hit hides any local one for this check.
    if (!state.global_watches.empty())
        if (auto hit = first_hit(state, state.global_watches, global_var_table, false)) return hit;
    if (!state.local_watches.empty())
        if (auto hit = first_hit(state, state.local_watches, local_var_table, true)) return hit;
    return std::nullopt;
}
