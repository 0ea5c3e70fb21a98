#pragma once

#include <QList>
#include <QString>

// A visual style carried in the program's resources: a Qt style sheet whose first line
// names it, as in "/* Style: Turquoise Gray */".
struct Style
{
    QString name;
    QString sheet;
};

// The embedded styles, each under the name stored inside it rather than its resource name.
QList<Style> registeredStyles();

// Makes the named style (any letter case) the whole application's, over the Fusion style so
// that it looks the same on every platform; meant to run before any window exists. An
// unknown name shows an error box "Style '<name>' not found" and leaves the look as it is.
bool TrySetStyle(const QString &name);
