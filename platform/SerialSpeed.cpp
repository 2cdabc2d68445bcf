// Line speeds in bits per second mapped to the terminal interface's speed constants.
#include "SerialSpeed.h"

bool PlatformSpeedFromBps(long bps, speed_t* speed) {
    static const struct {
        long bps;
        speed_t value;
    } kSpeeds[] = {
        {1200, B1200},   {2400, B2400},   {4800, B4800},   {9600, B9600},
        {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200},
    };
    for (const auto& s : kSpeeds) {
        if (s.bps == bps) {
            *speed = s.value;
            return true;
        }
    }
    return false;
}
