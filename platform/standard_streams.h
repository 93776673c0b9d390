// Standard input, output and error made safe to use whatever the process was started with.
#pragma once

#include <string_view>

namespace platform {

// Opens each of standard input, output and error that the process was started without on
// /dev/null, so that no socket, X connection or file the program opens later takes
// descriptor 0, 1 or 2 and receives text meant for a stream; and ignores SIGPIPE for the
// whole process, so that a stream whose reader has gone fails a write instead of killing
// the program. Call first thing in main, before any descriptor is opened or thread started;
// calling it again does no harm.
void protect_standard_streams();

// Writes the whole text to standard error with one write where it fits (so lines from
// different threads do not mix), going on after an interrupted or partial write. False when
// the stream refused it (a closed pipe, a full disk): the caller has nowhere else to say so.
bool write_to_standard_error(std::string_view text);

// The same on standard output.
bool write_to_standard_output(std::string_view text);

} // namespace platform
