// What happens when the X server goes away under the program.
#pragma once

namespace platform {

// Makes a lost X connection, on any of the process's connections (FreeGLUT's and the layer's
// own), end the process at once: one line on standard error ("lost the connection to the X
// display") and status 1, without exit handlers or destructors. Call before the first
// connection is opened; calling it again does no harm.
void end_process_when_x_connection_is_lost();

} // namespace platform
