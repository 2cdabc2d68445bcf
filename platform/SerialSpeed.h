// Terminal settings as on macOS: integer line speeds and the CTS/RTS flow-control flag names.
#pragma once

#include <termios.h>

// macOS splits hardware flow control into an output (CTS) and an input (RTS) flag; Linux has one
// flag for both directions, so both names stand for CRTSCTS and either one turns it on.
#ifndef CCTS_OFLOW
#define CCTS_OFLOW CRTSCTS
#endif
#ifndef CRTS_IFLOW
#define CRTS_IFLOW CRTSCTS
#endif

// The speed constant for a line speed in bits per second (macOS takes the number itself).
// Returns false for a speed the terminal interface does not offer.
bool PlatformSpeedFromBps(long bps, speed_t* speed);
