// The window's mouse callbacks: buttons, wheel and motion into the window's mouse queue and
// the mouse device's axes.
#pragma once

// Window thread. A button (the window system's number, 0 left, 1 middle, 2 right) pressed or
// released at a window position: button number + 1 goes to the queue with that position.
void mouse_button_event(int glut_button, bool pressed, int x, int y);
// One wheel step, up (direction > 0) or down: button 4 or 5 pressed and released.
void mouse_wheel_step(int direction, int x, int y);
// The pointer at a window position, buttons held or not: queued, and the mouse device's two
// axes follow it as the position within the frame, -1 at its left or top edge to 1 at the
// other, wherever and however large the frame is drawn in the window.
void mouse_motion_event(int x, int y);
// Motion the pointer device reported itself, by a distance rather than to a position.
void mouse_relative_motion(int dx, int dy);

// Registers FreeGLUT's mouse button, motion and passive motion callbacks, in that order.
void register_mouse_callbacks();
// Registers FreeGLUT's mouse wheel callback.
void register_mouse_wheel_callback();
