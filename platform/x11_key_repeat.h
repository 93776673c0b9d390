// Auto-repeated keys on FreeGLUT's connection: repeated presses without a release between them.
#pragma once

namespace platform {

// Window thread, GL context current: asks the X server to send a held key's repeats as
// presses only. By default X sends a release before every repeated press, which would let
// the key drop out of the held keys between repeats. False when the server cannot.
bool make_key_repeat_detectable();

} // namespace platform
