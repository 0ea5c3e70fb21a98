#pragma once

#include <QString>
#include <QtGlobal>

// Milliseconds as seconds to the millisecond with the Russian decimal comma: "0,038", "-1,250".
QString SecondsText(qint64 ms);
