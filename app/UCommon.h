// SPDX-License-Identifier: MIT
// The message boxes the whole program uses: one text, the single button OK.
#pragma once

#include <QString>

#include <exception>

// Plays the error sound, then shows a modal error box with Text.
void ShowErrorMessage(const QString& text);
// Plays the default sound, then shows a modal information box with Text.
void ShowInfoMessage(const QString& text);
// The text a failure is shown with: a storage failure in the user's words (DescribeStorageError),
// any other by its own message.
QString ErrorMessageOf(const std::exception& error);
