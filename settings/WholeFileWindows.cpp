#include "WholeFile.h"

#include <QFileInfo>
#include <QSaveFile>

// Windows has no pipes or devices among ordinary paths, so Qt's own file classes serve: a
// new file beside the old one takes its place in one step. Every write and the flush are
// checked before that, as Qt would put even a short file in place.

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

bool WriteWholeFile(const QString &path, QByteArrayView content)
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
