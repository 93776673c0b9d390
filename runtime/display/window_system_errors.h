// FreeGLUT's errors and warnings, taken from it so that the program says what failed.
#pragma once

// Hands FreeGLUT our error and warning functions. An error (FreeGLUT cannot go on: no
// display, no OpenGL context for the window) ends the process with status 1 and one line
// naming the step that failed, FreeGLUT's reason and the limit that may cause it
// ("cannot create the window's OpenGL context: ... (the memory limit may be too low)");
// warnings go to the log. Call before glutInit.
void take_window_system_errors();

// The step the window thread is at, named for that line ("create the window's OpenGL
// context"); set before each step that may fail.
void set_window_system_step(const char* step);
