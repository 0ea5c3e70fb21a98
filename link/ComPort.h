#pragma once

#include "EComPort.h"
#include "PortWatch.h"

#include <QObject>
#include <QString>
#include <deque>

#ifdef Q_OS_WIN
#include <QMutex>
#include <memory>
class SerialReader;
#else
#include "DeviceTrail.h"

#include <QSerialPort>
#endif

// The serial port of the button console: 2400 baud, 8 data bits, no parity, one stop bit,
// no flow control, held exclusively, DTR and RTS on while open. Received bytes wait in a
// queue; RxChar tells of new arrivals on the thread that owns the port, and Read takes them.
// Each byte carries the moment of its arrival (MonotonicNs): the link takes it as Qt reports
// the arrival, before anyone is told, and the bytes of one arrival share it. Errors are raised
// as EComPort. On Windows the port is the system's own (ComPortWin.cpp): a thread of the link
// waits in ReadFile and stamps the bytes as the call returns them.
//
// From Open to Close the port is wanted: when its opening fails or its device vanishes, it is
// missing until it opens again. While missing, the link opens it by itself, silently, when a
// device is at its name again (see PortWatch; mayReopenByItself names the ports it leaves to
// the host, and DeviceTrail the pseudo-terminals it leaves alone).
class ComPort : public QObject
{
    Q_OBJECT

public:
    explicit ComPort(QObject *parent = nullptr);
    ~ComPort() override;

    // Opens the port named by Port(); does nothing when it is open already. On failure the
    // port stays closed and is missing.
    void Open();
    // Drops DTR and RTS, discards whatever is queued and releases the device; does nothing
    // but end the waiting for a missing port when the port is closed. On failure the port
    // stays open.
    void Close();
    // Takes up to count queued bytes without waiting; returns how many, 0 when none waits.
    // stamps, when given, receives the arrival moment of each byte taken.
    int Read(char *buffer, int count, qint64 *stamps = nullptr);
    bool Connected() const;
    bool Missing() const;

    QString Port() const;
    // Refused while the port is open.
    void SetPort(const QString &name);

signals:
    // Bytes have arrived; count (never 0) is the number now waiting. Bytes still waiting from
    // an earlier notification don't raise another one: only new arrivals do. Handlers catch
    // their own errors: none may unwind through the emission.
    void RxChar(int count);
    void MissingChanged(bool missing);

private:
    // Opens the device; the error's text on failure, else empty.
    QString openDevice();
    void notifyArrival();
    void giveUpLostDevice();
    void releaseLostDevice();
    void setMissing(bool missing);
    void reopen();

#ifdef Q_OS_WIN
    // Called from the reader thread: bytes with the moment they came, or the device's end.
    void received(const char *bytes, qint64 count, qint64 stamp);
    void lost(quint64 opening);
    void closeDevice();

    void *m_handle; // the device, INVALID_HANDLE_VALUE while closed
    std::unique_ptr<SerialReader> m_reader;
    // Counts the openings, so that news of a device closed since is ignored.
    quint64 m_opening = 0;
    // The received bytes, shared with the reader thread as m_arrivals is, under m_queueLock.
    QMutex m_queueLock;
    QByteArray m_queue;
    qint64 m_fresh = 0;       // bytes not yet told of
    bool m_notifying = false; // a notification is on its way or running
#else
    bool setUpLine();
    // Gives the queued bytes that have none the present moment as their arrival.
    void stampArrivals();
    void onError(QSerialPort::SerialPortError error);

    QSerialPort m_port;
    qint64 m_stamped = 0; // queued bytes with a moment in m_arrivals
    // Bytes taken by Read, so a notification can tell whether more arrived while it ran.
    qint64 m_taken = 0;
#endif
    void forgetArrivals();
    // Drops the moments of the oldest count bytes, giving them to stamps when given.
    void takeArrivals(qint64 count, qint64 *stamps);

    // A placeholder: the owner gives the configured name before the first opening.
    QString m_name = QStringLiteral("COM2");
    // The arrival moments of the queued bytes, oldest first, one entry per arrival.
    struct Arrival
    {
        qint64 stamp;
        qint64 count;
    };
    std::deque<Arrival> m_arrivals;
    // The device vanished while open; the port counts as closed until it is released.
    bool m_lost = false;
    bool m_missing = false;
    PortWatch m_watch;
#ifndef Q_OS_WIN
    // What the name led to when the port was last found missing or last tried.
    DeviceTrail m_trail;
#endif
};
