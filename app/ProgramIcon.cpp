// SPDX-License-Identifier: MIT
#include "app/ProgramIcon.h"

QIcon ProgramIcon()
{
    QIcon builtIn;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        builtIn.addFile(QStringLiteral(":/icons/hicolor/%1x%1/velumora.png").arg(size), QSize(size, size));
    builtIn.addFile(QStringLiteral(":/icons/velumora.svg"));
    // fromTheme gives the installed theme's "velumora" icon when the theme has one, and otherwise
    // this built-in set.
    return QIcon::fromTheme(QStringLiteral("velumora"), builtIn);
}
