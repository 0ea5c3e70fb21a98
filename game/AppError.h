#pragma once

#include <QString>
#include <exception>

// Base of the errors the program raises. Nothing catches them but the application's
// event dispatch, which shows the message in the error box and goes on.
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
