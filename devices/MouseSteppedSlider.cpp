#include "devices/MouseSteppedSlider.h"

namespace {

// Distance between two steps: 28 for four steps, 42 for three, 14 for seven.
int StepWidth(int steps) { return steps == 4 ? 28 : steps == 3 ? 42 : 14; }

}  // namespace

int SteppedSliderPosition(int index, int steps)
{
    const int value = index * StepWidth(steps);
    return value >= kSteppedSliderEnd - 1 ? kSteppedSliderEnd : value;
}

int SteppedSliderIndex(int value, int steps)
{
    if (value > kSteppedSliderEnd) return value;
    const int width = StepWidth(steps);
    // Each step takes the positions within half a step of it.
    if (value <= width / 2) return 0;
    return (value + width / 2 - 1) / width;
}

int SleepChoiceOf(int minutes)
{
    for (int choice = 0; choice < kSleepChoiceCount; ++choice)
        if (kSleepMinutes[choice] == minutes) return choice;
    return 0;
}
