#pragma once

#include "EComPort.h"

#include <QObject>
#include <QSerialPort>
#include <QString>

// The serial port of the button console: 2400 baud, 8 data bits, no parity, one stop bit,
// no flow control, held exclusively, DTR and RTS on while open. Received bytes wait in a
// queue; RxChar tells of new arrivals on the thread that owns the port, and Read takes them.
// Errors are raised as EComPort.
class ComPort : public QObject
{
    Q_OBJECT

public:
    explicit ComPort(QObject *parent = nullptr);

    // Opens the port named by Port(); does nothing when it is open already. On failure the
    // port stays closed.
    void Open();
    // Drops DTR and RTS, discards whatever is queued and releases the device; does nothing
    // when the port is closed. On failure the port stays open.
    void Close();
    // Takes up to count queued bytes without waiting; returns how many, 0 when none waits.
    int Read(char *buffer, int count);
    bool Connected() const;

    QString Port() const;
    // Refused while the port is open.
    void SetPort(const QString &name);

signals:
    // Bytes have arrived; count (never 0) is the number now waiting. Bytes still waiting from
    // an earlier notification don't raise another one: only new arrivals do. Handlers catch
    // their own errors: none may unwind through the emission.
    void RxChar(int count);

private:
    bool setUpLine();
    void notifyArrival();
    void onError(QSerialPort::SerialPortError error);
    void releaseLostDevice();

    QSerialPort m_port;
    // A placeholder: the owner gives the configured name before the first opening.
    QString m_name = QStringLiteral("COM2");
    // Bytes taken by Read, so a notification can tell whether more arrived while it ran.
    qint64 m_taken = 0;
    // The device vanished while open; the port counts as closed until it is released.
    bool m_lost = false;
};
