// The end of the process when the system refuses something the runtime cannot run without.
#pragma once

#include <string_view>

// Ends the process with status 1 after one line on standard error saying what could not be
// had and why: "cannot <what>: <the system's reason>", followed by the limit that may cause
// it when one is set ("(the process limit may be too low)"). The terminal, if the program had
// taken it, is given back first. Callable from any thread; never aborts.
[[noreturn]] void end_for_refused_resource(std::string_view what, int error_number);

// The same with a reason given as text (a library's message instead of an error number).
[[noreturn]] void end_for_refused_resource(std::string_view what, std::string_view reason,
                                           int error_number);

// Makes an allocation or a thread refused where no caller handles it (an exception that would
// end the process with an abort) end it as above: "cannot allocate memory: ..." or "cannot
// start a thread: ...". Other unhandled exceptions keep the standard library's ending.
void end_for_refused_resource_when_unhandled();
