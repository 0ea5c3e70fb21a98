#pragma once

#include <QAbstractHttpServer>

// The phones' page, from the program's own resources and nothing else: "/" and the script and
// style it names. A WebSocket to "/buttons" is let through to the service; any other request
// is answered 404.
class ButtonPage : public QAbstractHttpServer
{
    Q_OBJECT

public:
    static constexpr char buttonsPath[] = "/buttons";

    explicit ButtonPage(QObject *parent = nullptr);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;
};
