// The statement frame: every statement of the module runs inside it.
#include "runtime/core/statement_frame.h"

#include "platform/invariant_check.h"
#include "runtime/core/control.h"
#include "runtime/core/event_check.h"
#include "runtime/screen/shared_cells.h"
#include "runtime/values/string_desc.h"
#include "runtime/values/string_invariants.h"

#include <limits>
#include <string>

std::optional<std::size_t> statement_index_of_line(const ModuleProgram& program, int32_t line) {
    for (std::size_t index = 0; index < program.statements.size(); ++index)
        if (program.statements[index].line == line) return index;
    return std::nullopt;
}

void after_statement_events(int32_t line, const ModuleProgram& program) {
    if (runtime_control.stop_requested.load() != 0) {
        debug_cells.line = debug_event::program_ending;
        debugger_hook(program.global_var_table, program.local_var_table);
    }
    // The debugger learns of the error while it is hidden from it, so that reading variables
    // in the hook cannot report it early; normal reporting follows.
    if (const int32_t error = runtime_control.pending_error.load(); error != 0) {
        runtime_control.pending_error.store(0);
        debug_cells.line = debug_event::error_pending;
        debugger_hook(program.global_var_table, program.local_var_table);
        runtime_control.pending_error.store(error);
    }
    event_check(line, 0, nullptr);
}

namespace {

// In the checked builds every statement ends with the whole string storage walked, so a
// statement that breaks a list is caught where it ran, not statements later.
void check_string_storage() {
    if constexpr (invariants_checked) {
        std::string why;
        if (!string_invariants_hold(&why))
            platform::invariant_broken(__FILE__, __LINE__, ("string storage: " + why).c_str());
    }
}

// Where the debugger's jump sends control before the statement at `current` runs: the index
// to continue at, or nothing to run the statement.
std::optional<std::size_t> obey_debug_jump(const ModuleProgram& program, std::size_t current) {
    const int32_t jump = debug_cells.jump;
    if (jump > 0) {
        // A line without a statement sends control back to the current statement's frame.
        if (auto target = statement_index_of_line(program, jump)) return *target;
        debug_cells.jump = program.statements[current].line;
        return current;
    }
    if (jump < 0) {
        // The most negative jump names a line past every line number there is.
        if (jump == std::numeric_limits<int32_t>::min()) return current + 1;
        if (auto skipped = statement_index_of_line(program, -jump)) return *skipped + 1;
        return current + 1;
    }
    return std::nullopt;
}

} // namespace

void run_statements(const ModuleProgram& program) {
    const uint32_t temp_base = temp_list_fill();
    std::size_t current = 0;
    while (current < program.statements.size()) {
        const Statement& statement = program.statements[current];
        if (statement.labelled && runtime_control.event_pending.load() != 0)
            after_statement_events(statement.line, program);

        if (statement.hooked) {
            debug_cells.line = statement.line;
            debugger_hook(program.global_var_table, program.local_var_table);
            if (auto target = obey_debug_jump(program, current)) {
                current = *target;
                continue;
            }
        }

        const Flow flow = statement.run();
        temp_cleanup(temp_base, 0);
        check_string_storage();
        announce_page_writes();
        if (runtime_control.event_pending.load() != 0)
            after_statement_events(statement.line, program);

        switch (flow.kind) {
        case Flow::Kind::next:
            ++current;
            break;
        case Flow::Kind::go_to_line:
            current =
                statement_index_of_line(program, flow.line).value_or(program.statements.size());
            break;
        case Flow::Kind::end_module:
            return;
        }
    }
}
