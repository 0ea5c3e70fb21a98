#pragma once

class ProbeApplication;

// The measurements that run inside the program, each in a process of its own started by the
// benchmark (see Driver.h), printing its figures as Results lines.

// Full question cycles: "Старт", a press written to the port, the verdict.
void measurePresses(ProbeApplication &app);
// The same with the audience screen open and the game recorded.
void measurePressesWithExtras(ProbeApplication &app);
// The same with presses of network buttons on loopback instead of the console's.
void measurePhonePresses(ProbeApplication &app);
// Bytes written as presses are, read with no Qt between: the system's own wake-up, from the
// console's pseudo-terminal and from a TCP connection on loopback.
void measurePtyFloor(ProbeApplication &app);
void measureTcpFloor(ProbeApplication &app);
// One 60-second countdown from "Старт" to expiry, against the monotonic clock.
void measureCountdown(ProbeApplication &app);
// CPU time and memory with the port quiet, with the console missing, then under a stuck button.
void measureIdleAndFlood(ProbeApplication &app);
// CPU time and memory with phones on: none connected, then a crowd of them idle.
void measurePhonesIdle(ProbeApplication &app);
// CPU time and memory while a crowd of phones presses, and the console's presses meanwhile.
void measurePressesUnderPhones(ProbeApplication &app);
// The settings panel sliding out and back.
void measureSlides(ProbeApplication &app);
// A sound asked of the program's sound player until it is heard.
void measureSoundLatency(ProbeApplication &app);
