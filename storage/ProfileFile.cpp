#include "ProfileFile.h"

#include "IntegerText.h"
#include "ProfileEncoding.h"
#include "ProfileText.h"
#include "WholeFile.h"
#include "WriteFailure.h"

#include <QFileInfo>

namespace {

#ifdef Q_OS_WIN
constexpr QByteArrayView newFileBreak("\r\n");
#else
constexpr QByteArrayView newFileBreak("\n");
#endif

} // namespace

ProfileFile::ProfileFile(QString fileName) : m_fileName(std::move(fileName)) {}

QString ProfileFile::ReadString(const QString &section, const QString &key,
                                const QString &defaultValue) const
{
    const std::optional<QByteArray> content = ReadWholeFile(m_fileName, MaxFileSize);
    if (!content)
        return defaultValue;
    const ProfileEncoding file(*content);
    const std::optional<QByteArray> stored = ProfileText::value(file.text(), section, key);
    return stored ? file.valueOf(*stored) : defaultValue;
}

qint32 ProfileFile::ReadInteger(const QString &section, const QString &key,
                                qint32 defaultValue) const
{
    // The integer-text rule takes the "0x" prefix itself, so the text goes to it as read.
    qint32 value = 0;
    return TryStrToInt(ReadString(section, key, QString()), value) ? value : defaultValue;
}

void ProfileFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    const std::optional<QByteArray> content = ReadWholeFile(m_fileName, MaxFileSize);
    // A file that is there but cannot be read must not be replaced by our section alone.
    if (!content && QFileInfo::exists(m_fileName))
        throw WriteFailure(m_fileName);
    const ProfileEncoding file(content.value_or(QByteArray()));
    const QByteArray updated = file.content(
        ProfileText::withValue(file.text(), section, key, file.stored(value), newFileBreak));
    // Nor may it become a file that no longer reads.
    if (updated.size() > MaxFileSize)
        throw WriteFailure(m_fileName);
    WriteWholeFile(m_fileName, updated);
}

void ProfileFile::WriteInteger(const QString &section, const QString &key, qint32 value)
{
    WriteString(section, key, QString::number(value));
}
