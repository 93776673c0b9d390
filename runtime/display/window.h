// The program window: created on the first thread, which then runs FreeGLUT's event loop.
#pragma once

// Start-up's last steps, on the first thread: initialises FreeGLUT, creates the 640 x 400
// window titled by the module (or "Untitled"), initialises GLEW, registers the window
// callbacks and runs the event loop, which from then on is the window thread. Never returns:
// the process ends on the window thread once another thread asks for it and wakes it. Ends the
// process with status 1 when the display cannot give double buffering, depth and multisampling.
[[noreturn]] void run_window(int argc, char** argv);
