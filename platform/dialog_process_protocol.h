// What the program and its dialog executable say to each other: the arguments of the dialog
// executable and the exit statuses that carry the answer.
#pragma once

namespace dialog_process {

// The dialog executable's name; the build puts it beside the program's executable, an install
// in ../libexec/pourcentage from the program's folder.
inline constexpr char executable_name[] = "pourcentage-dialog";

// Arguments, in this order after the executable's name:
//   buttons        "ok" or "yes-no"
//   placement      "on-top" (kept above the other windows) or "normal"
//   owner window   the program window's X id in decimal, 0 when there is none yet
//   parent pid     the process that waits for the answer; the dialog ends when it does
//   caption, text
inline constexpr int argument_count = 6;
inline constexpr char buttons_ok[] = "ok";
inline constexpr char buttons_yes_no[] = "yes-no";
inline constexpr char placement_on_top[] = "on-top";
inline constexpr char placement_normal[] = "normal";

// Exit statuses. None is 1 or 127, the statuses of a process that failed in some other way
// (Xlib's own exit, a failed exec), so that no failure reads as an answer.
inline constexpr int status_ok = 20;
inline constexpr int status_yes = 26;
inline constexpr int status_no = 27;
inline constexpr int status_dismissed = 28; // closed without a button (Escape, the close button)
inline constexpr int status_failed = 2;     // no way of showing a box worked

} // namespace dialog_process
