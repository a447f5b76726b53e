// SPDX-License-Identifier: MIT
#include "search/SimpleLower.h"

#include "LowerCaseTable.inc"
