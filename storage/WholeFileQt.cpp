#include "WholeFile.h"

#include "WriteFailure.h"

#include <QFileInfo>
#include <QSaveFile>

// Qt's own file classes, wherever the Linux calls are not at hand (Windows, which has no pipes
// or devices among ordinary paths, and any other system): a new file beside the old one takes
// its place in one step. Every write and the flush are checked before that, as Qt would put
// even a short file in place. A file swapped for a pipe between the check and the open is not
// guarded against, nor are a killed save's leftovers cleared.

std::optional<QByteArray> ReadWholeFile(const QString &path, qsizetype maxSize)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > maxSize)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray content = file.read(maxSize + 1);
    if (file.error() != QFileDevice::NoError || content.size() > maxSize)
        return std::nullopt;
    return content;
}

namespace {

bool replaceWholeFile(const QString &path, QByteArrayView content)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(content.data(), content.size()) != content.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace

void WriteWholeFile(const QString &path, QByteArrayView content)
{
    if (!replaceWholeFile(path, content))
        throw WriteFailure(path);
}
