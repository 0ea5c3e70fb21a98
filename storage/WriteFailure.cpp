/*
 * Builds the exception for a failed write, showing the path with the platform's separators.
 */
#include "WriteFailure.h"

#include "ProgramFolder.h"

#include <QDir>

EIniFileException WriteFailure(const QString &path)
{
    return EIniFileException(
        QStringLiteral("Unable to write to %1").arg(QDir::toNativeSeparators(ReadablePath(path))));
}
