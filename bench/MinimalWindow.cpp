// The yardstick for start-up: a Qt Widgets program that shows one empty window of the main
// window's size, timed the same way as the Quorvex start-up probe.

#include "FirstShown.h"
#include "ProbeApplication.h"

#include <QWidget>

int main(int argc, char *argv[])
{
    ProbeApplication app(argc, argv);
    reportFirstShown(app);
    QWidget window;
    window.setFixedSize(546, 242);
    window.show();
    return app.exec();
}
