// The renderer: puts the newest frame of the frame ring into the window with OpenGL.
#pragma once

// FreeGLUT's display callback: takes the newest ready frame, sizes the window to it, carries
// out a pending full-screen request and draws the frame. Window thread only.
void display_callback();

// FreeGLUT's reshape callback: records the new client size.
void reshape_callback(int width, int height);
