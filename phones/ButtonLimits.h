#pragma once

#include <QtGlobal>

// What the network buttons' service grants anyone on the room's network, in one place.
namespace ButtonLimits {

// Connections open at once, pages and buttons together; more are closed as they come.
constexpr int connections = 256;
// Bytes of a page request held while it comes in; the rest waits until the connection times out.
constexpr qint64 requestBytes = 16 * 1024;
// A button's message, and each frame of it.
constexpr quint64 messageBytes = 512;
// A connection that has not finished its request, or a button that has not joined, this long
// after it was last heard from, is closed.
constexpr int idleMs = 10'000;
// A joined button answers the service's pings: one not heard from for this long is gone.
constexpr int pingMs = 2'000;
constexpr int silentMs = 30'000;
// Presses a button may make: a burst of this many, then this many a second; more are refused.
constexpr int pressBurst = 8;
constexpr int pressesPerSecond = 8;
// Wrong codes from one address within a minute; then that address is refused for the rest of
// the minute, so that four digits cannot be guessed by trying them all.
constexpr int wrongCodes = 5;
constexpr qint64 wrongCodeWindowNs = 60'000'000'000;
// Buttons that have joined in a run, each with its own token.
constexpr int buttons = 1024;
// A button's delay made up for, at most: half its round trip, up to this.
constexpr qint64 longestDelayNs = 100'000'000;

} // namespace ButtonLimits
