// The start-up sequence and the start of the module, timer and display threads.
#include "runtime/core/startup.h"

#include "platform/clock.h"
#include "platform/crash_report.h"
#include "platform/standard_streams.h"
#include "platform/thread_name.h"
#include "platform/x11_connection_loss.h"
#include "platform/x_display_check.h"
#include "runtime/core/command_line.h"
#include "runtime/core/control.h"
#include "runtime/core/device_table.h"
#include "runtime/core/errors.h"
#include "runtime/core/icon_images.h"
#include "runtime/core/log.h"
#include "runtime/core/module_thread.h"
#include "runtime/core/refused_resource.h"
#include "runtime/core/runtime_tables.h"
#include "runtime/core/start_directory.h"
#include "runtime/core/static_pool.h"
#include "runtime/core/time_base.h"
#include "runtime/core/timers.h"
#include "runtime/display/display_thread.h"
#include "runtime/display/font_tables.h"
#include "runtime/display/frame_ring.h"
#include "runtime/display/palette_tables.h"
#include "runtime/display/window.h"
#include "runtime/display/window_scale.h"
#include "runtime/input/bios_keyboard_buffer.h"
#include "runtime/input/key_seeding.h"
#include "runtime/input/key_traps.h"
#include "runtime/screen/pages.h"
#include "runtime/terminal/terminal_mode.h"
#include "runtime/terminal/terminal_thread.h"
#include "runtime/values/string_startup.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>

namespace {

constexpr int64_t window_wait_poll_ms = 100;
constexpr int output_failure_status = 1;

// Set on the first thread before start-up and read only by it.
void (*debugger_starter)() = nullptr;

void run_module(void (*module_body)()) {
    module_body();
    runtime_control.exit_now.store(1);
    park_module_thread();
}

// No thread is ever joined: the display thread ends the process. A thread the system refuses
// (a process limit reached, no memory for its stack) ends the program with a line saying so.
template <typename Body>
void start_named_thread(const char* name, Body body) {
    try {
        std::thread([name, body] {
            platform::name_this_thread(name);
            body();
        }).detach();
    } catch (const std::system_error& refused) {
        char what[64];
        std::snprintf(what, sizeof what, "start the %s thread", name);
        end_for_refused_resource(what, refused.code().value());
    }
}

void start_threads(void (*module_body)()) {
    start_named_thread("module", [module_body] { run_module(module_body); });
    start_named_thread("timer", timer_thread);
    runtime_control.display_thread_started.store(1);
    start_named_thread("display", display_thread);
}

// --log-level, else the VERBOSE variable, else none: the log is quiet.
std::optional<LogLevel> chosen_log_level(const ProgramOptions& options) {
    if (options.log_level) return options.log_level;
    return log_level_from_verbose(std::getenv("VERBOSE"));
}

// A window program that cannot reach its X display (a refused authority cookie, no server
// there) ends before anything else, with one line of its own instead of the library's.
void end_if_the_display_refuses() {
    if (terminal_mode()) return;
    const std::optional<std::string> refusal = platform::x_display_refusal();
    if (!refusal) return;
    const std::string name = platform::x_display_name();
    end_for_refused_resource(
        name.empty() ? "open the X display" : "open the X display \"" + name + "\"", *refusal, 0);
}

void wait_until_window_may_open() {
    if (runtime_control.window_hidden.load() == 0) runtime_control.window_may_open.store(1);
    while (runtime_control.window_may_open.load() == 0)
        platform::sleep_ms(window_wait_poll_ms);
}

} // namespace

// The order matters: the tables exist before anything is added to them, the start directory
// is read before the executable's directory replaces it, the time base is taken after the
// slower steps, and every table the threads read is filled before the first thread starts.
int process_main(int argc, char** argv, void (*module_body)()) {
    platform::protect_standard_streams();
    platform::install_crash_report();
    end_for_refused_resource_when_unhandled();
    end_if_the_display_refuses();
    platform::end_process_when_x_connection_is_lost();
    reset_frame_slots();
    create_runtime_tables();
    if (runtime_control.console_only.load() != 0) runtime_control.window_hidden.store(1);
    set_default_trap_keys();
    initialise_base_timer();
    font_metrics_startup();
    screen_pages_init();
    static_pool_create(static_pool_first_block_bytes);
    string_storage_startup();
    const bool start_directory_known = record_start_directory();
    change_to_executable_directory();
    record_command_line(argc, argv);
    if (debugger_starter != nullptr) debugger_starter();
    set_time_base();
    seed_key_pipeline_from_keyboard();
    bios_keyboard_buffer_reset();
    palettes_startup();
    font_glyphs_startup();
    screen_set_mode(0, 0, 0, screen_mode_given);
    set_startup_screen_untouched(true);
    create_default_icon_images();
    fill_device_table();
    // Raised only now that the screen exists: a pending error stops the steps before it.
    if (!start_directory_known) raise_error(error_number::internal_error);
    start_threads(module_body);
    wait_until_window_may_open();
    if (terminal_mode()) run_terminal();
    run_window(argc, argv);
}

void set_debugger_starter(void (*start_debugger)()) {
    debugger_starter = start_debugger;
}

int program_main(int argc, char** argv, const ProgramDescription& program, void (*module_body)()) {
    platform::protect_standard_streams();
    // Kept for the life of the process: the runtime holds on to the argument vector.
    static ProgramOptions options;
    options = take_program_options(argc, argv, program);
    if (options.exit_status) {
        // The usage or version that could not be written is a failure, as a full disk is.
        if (!platform::write_to_standard_output(options.output)) {
            platform::write_to_standard_error(
                std::string(program.name) +
                ": cannot write to standard output: " + std::strerror(errno) + "\n");
            return output_failure_status;
        }
        platform::write_to_standard_error(options.error);
        return *options.exit_status;
    }
    set_log_level(chosen_log_level(options));
    if (options.terminal) {
        if (!standard_streams_are_a_terminal()) {
            platform::write_to_standard_error(
                std::string(program.name) +
                ": --terminal needs a terminal on standard input and output\n");
            return bad_option_status;
        }
        enter_terminal_mode();
    }
    request_window_scale(options.window_scale);
    const int argument_count = static_cast<int>(options.arguments.size()) - 1;
    return process_main(argument_count, options.arguments.data(), module_body);
}
