#pragma once

class QSerialPort;

// Asks the driver of an open port to hand over received bytes at once instead of batching
// them, so a press reaches the program without the driver's delay. Devices that don't know
// the request (pseudo-terminals, most platforms) are left as they are.
void requestLowLatency(QSerialPort &port);
