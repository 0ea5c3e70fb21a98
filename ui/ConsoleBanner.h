#pragma once

#include <QLabel>

// The console's absence, in red across the top of the main window where the clock shows, so
// the host watching the clock sees it. Hidden while the console is there: the window is then
// as designed.
class ConsoleBanner : public QLabel
{
    Q_OBJECT

public:
    explicit ConsoleBanner(QWidget *window);

    // Shows the notice naming port, or hides it.
    void setMissing(bool missing, const QString &port);
};
