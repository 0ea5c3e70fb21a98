#pragma once

#include <QRect>

// Where the audience window goes on the host's own screen, as a window: within available
// (the screen's room for windows), beside host (the host's window with its frame), so that a
// click meant for the host's window lands on it. It takes the largest 16:9 size, up to half
// the screen, that fits above, below, left or right of the host's window. When not even
// minimum fits there, it is minimum in the corner that covers the least of the host's window.
QRect AudienceWindowBeside(const QRect &available, const QRect &host, QSize minimum);
