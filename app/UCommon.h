// SPDX-License-Identifier: MIT
// The message boxes the whole program uses: one text, the single button OK.
#pragma once

#include <QString>

// Plays the error sound, then shows a modal error box with Text.
void ShowErrorMessage(const QString& text);
// Plays the default sound, then shows a modal information box with Text.
void ShowInfoMessage(const QString& text);
