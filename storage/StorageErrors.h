// SPDX-License-Identifier: MIT
// The wording of storage failures for the user.
#pragma once

#include "storage/SqliteDb.h"

#include <QString>

// What a failure of the stores means, in words a user understands, for a message box.
QString DescribeStorageError(const EDatabaseError& error);
