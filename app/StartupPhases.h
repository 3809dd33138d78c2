// Marks of the start-up's phases for the start-up bench. When the environment variable
// KESTRO_STARTUP_PHASES names a file at the first mark, every mark appends one line
// "<performance-counter time in ms> <phase>" to it; otherwise a mark costs one test of a flag.
#pragma once

namespace startupphases {

// Appends the phase's line when the marks are switched on; never fails the caller.
void Mark(const char* phase);

}  // namespace startupphases
