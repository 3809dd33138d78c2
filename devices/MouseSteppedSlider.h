// The mouse page's stepped sliders: a list index shown on a slider of positions 0-85, with four, three or
// seven evenly spaced steps.
#pragma once

constexpr int kSteppedSliderEnd = 85;

// Position of a list index: index x (85 / (steps - 1)) rounded down to the step, the last step at 85.
int SteppedSliderPosition(int index, int steps);

// The index nearest a slider position; a value above 85 comes back unchanged.
int SteppedSliderIndex(int value, int steps);

// Sleep times the sleep list and slider offer, in minutes, by choice index.
constexpr int kSleepChoiceCount = 7;
constexpr int kSleepMinutes[kSleepChoiceCount] = {1, 5, 10, 15, 20, 25, 30};

// The choice whose time is the stored sleep value; 0 when it is not one of them.
int SleepChoiceOf(int minutes);
