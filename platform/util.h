// Small utilities of the stand-in run-time: pauses, the program directory,
// file checks, the PC clock, and the test seams that replace them.
#pragma once

#include <ctime>
#include <functional>
#include <string>

// Pauses for `seconds`. The wait runs a local event loop that excludes user
// input, so windows keep repainting (with a busy cursor) and nothing else
// the operator does runs meanwhile.
void Delay(double seconds);

// The program's data folder (where plova.uir and language.ini are), without
// a trailing separator: PLOVA_DATA_DIR relative to the executable's folder
// (../share/plova) when that folder exists, as in an installed or unpacked
// package, else the executable's own folder (the build tree). Returns 0.
int GetProjectDir(std::string& dir);

// 1 when `path` names an existing regular file, 0 otherwise. *size (when
// given) gets its size in bytes, or -1 when there is no such file.
int FileExists(const std::string& path, long* size);

namespace platform {

// The PC's local date and time (tm_year from 1900, tm_mon 0-11, tm_wday 0 = Sunday).
std::tm localNow();

// Where a local date and time (as localNow gives it) falls: seconds since
// the epoch, and its offset from UTC in seconds (east positive). A time the
// clock skipped (a daylight-saving change) is taken as the clock reads it
// after the change.
struct LocalInstant {
    long long epoch = 0;
    int utcOffset = 0;
};
LocalInstant instantOf(const std::tm& local);

// A decimal number read from the start of `text` the way the C library reads
// one: leading blanks, one sign, then digits up to the first other character.
// No digits give 0; a number beyond int saturates at INT_MIN or INT_MAX.
int scanDecimal(const std::string& text);

// A pause that ends early: like Delay (the Delay hook maps `seconds` to the
// most the pause may last), but it ends as soon as `until` returns true.
// `until` is looked at first, then whenever the loop has dealt with what woke
// it. Returns true when `until` ended it (or was already true).
bool delayUntil(double seconds, const std::function<bool()>& until);

// Waits `seconds` in a local event loop without user input, with the busy
// indication on (switched on once, by the outermost of nested waits). Used by
// every blocking wait of the platform. `until` is checked before the wait,
// each time the loop has dealt with what woke it, and every few milliseconds;
// the wait ends early once it returns true. 0 seconds or less only processes
// the events already pending. Returns true when `until` ended the wait.
bool waitWithoutInput(double seconds, const std::function<bool()>& until = {});

// Deals with the events already pending as a wait does: user input among
// them goes through the busy hooks' rules, never to a control directly.
void processEventsWithoutInput();

// Hooks the GUI layer installs so that waits show a busy cursor and swallow
// user input; unset (no GUI) they do nothing.
struct BusyHooks {
    std::function<void()> enter;
    std::function<void()> leave;
};
void setBusyHooks(BusyHooks hooks);

// ---- test seams ----
// Called with the seconds of every Delay and delayUntil; returns the seconds
// to wait (for delayUntil, the most it may wait; 0 skips the pause). Empty
// function: real pauses.
void setDelayHook(std::function<double(double)> hook);
// Replaces the PC clock. Empty function: the real local time.
void setClockSource(std::function<std::tm()> clock);
// The folder of the running executable (its symbolic links resolved),
// whatever the test seam below says.
std::string executableFolder();
// Replaces the program's data folder. Empty text: as GetProjectDir says.
void setProjectDirOverride(const std::string& dir);

} // namespace platform
