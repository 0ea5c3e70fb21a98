#include "ProfileFile.h"

#include "IntegerText.h"
#include "ProfileText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <optional>

namespace {

#ifdef Q_OS_WIN
constexpr QByteArrayView newFileBreak("\r\n");
#else
constexpr QByteArrayView newFileBreak("\n");
#endif

// The file's bytes; nothing when it cannot be read whole.
std::optional<QByteArray> contentOf(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return content;
}

// A stored value as text. A U+FEFF at its start belongs to the value: it is no byte order
// mark, which only the file's first bytes can be.
QString textOf(const QByteArray &utf8)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder(utf8);
}

EIniFileException writeFailure(const QString &fileName)
{
    return EIniFileException(
        QStringLiteral("Unable to write to %1").arg(QDir::toNativeSeparators(fileName)));
}

} // namespace

ProfileFile::ProfileFile(QString fileName) : m_fileName(std::move(fileName)) {}

QString ProfileFile::ReadString(const QString &section, const QString &key,
                                const QString &defaultValue) const
{
    const std::optional<QByteArray> content = contentOf(m_fileName);
    if (!content)
        return defaultValue;
    const std::optional<QByteArray> stored = ProfileText::value(*content, section, key);
    return stored ? textOf(*stored) : defaultValue;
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
    const std::optional<QByteArray> content = contentOf(m_fileName);
    // A file that is there but cannot be read must not be replaced by our section alone.
    if (!content && QFileInfo::exists(m_fileName))
        throw writeFailure(m_fileName);
    const QByteArray updated = ProfileText::withValue(content.value_or(QByteArray()), section, key,
                                                      value.toUtf8(), newFileBreak);
    QSaveFile file(m_fileName);
    // Where the folder takes no new file but the file itself is writable, write it in place.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly) || file.write(updated) != updated.size() || !file.commit())
        throw writeFailure(m_fileName);
}

void ProfileFile::WriteInteger(const QString &section, const QString &key, qint32 value)
{
    WriteString(section, key, QString::number(value));
}
