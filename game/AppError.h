#pragma once

#include <QString>
#include <exception>

// Base of the errors the program raises. The handler that Qt called catches them itself, so
// none unwinds through Qt: most show the message in the error box (Guarded, in the window).
class AppError : public std::exception
{
public:
    explicit AppError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8())
    {
    }
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};
