/*
 * Takes the tip's left padding from a table indexed by language, or computes it from the widths.
 */
#include "app/ModifyTipPlacement.h"

namespace {

constexpr int kPaddingByLanguage[] = {410, 389, 350, 363, 378, 375, 362, 357, 368, 382, 379};
constexpr int kLanguagesWithPadding = static_cast<int>(sizeof(kPaddingByLanguage) / sizeof(kPaddingByLanguage[0]));

}  // namespace

int ModifyTipLeftPadding(int languageIndex, int rowWidth, int tipWidth)
{
    if (languageIndex >= 0 && languageIndex < kLanguagesWithPadding) return kPaddingByLanguage[languageIndex];
    // A row of 400 and a tip of 100 give (400 - 50) / 2 = 175.
    return (rowWidth - tipWidth / 2) / 2;
}
