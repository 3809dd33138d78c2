// Where the short "modified" tip sits in its row: the left padding for the interface language.
#pragma once

// The padding that centres the tip's text in the language of that index (0-10); for any other language,
// half of what is left when half the tip's width is taken from the row's width.
int ModifyTipLeftPadding(int languageIndex, int rowWidth, int tipWidth);
