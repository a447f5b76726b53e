// SPDX-License-Identifier: MIT
#include "storage/StorageErrors.h"

QString DescribeStorageError(const EDatabaseError& error)
{
    return error.Message();
}
