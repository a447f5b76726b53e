// SPDX-License-Identifier: MIT
// Qt does not let exceptions pass through its event loop. Every handler the loop calls is wrapped
// here: a failure is shown in an error box and the program goes on.
#pragma once

#include "app/UCommon.h"

#include <exception>
#include <utility>

// Runs Work; an exception it throws is shown with ShowErrorMessage and swallowed.
template <class TWork>
void RunGuarded(TWork&& work)
{
    try {
        std::forward<TWork>(work)();
    } catch (const std::exception& e) {
        ShowErrorMessage(ErrorMessageOf(e));
    }
}

// Wraps Work as a slot without arguments that runs it guarded.
template <class TWork>
auto Guarded(TWork work)
{
    return [work = std::move(work)]() { RunGuarded(work); };
}
