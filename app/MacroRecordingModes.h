// How a macro recording started from the main window treats pauses and where it puts what it records.
#pragma once

// Hook modes: insert before, after, or in place of the selected action.
constexpr int kHookInsertBefore = 8;
constexpr int kHookInsertAfter = 16;
constexpr int kHookReplace = 32;

// Delay modes: measured, constant, none.
constexpr int kDelayMeasured = 1;
constexpr int kDelayConstant = 2;
constexpr int kDelayNone = 3;
