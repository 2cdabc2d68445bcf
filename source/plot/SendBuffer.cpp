// The send buffer: every byte on its way to the plotter or the plot file passes PlotDataOut.
#include <cstring>

#include "CommandTable.h"
#include "ExceptionFrames.h"
#include "FileIO.h"
#include "Globals.h"
#include "Ports.h"
#include "Predicates.h"

static char sWriteBuffer[kWriteBufferSize];
static int64_t sWriteBufferPoint = 0;

void WriteBufferClear() { sWriteBufferPoint = 0; }

bool PlotDataGoesInBlocks() { return PortSendsInBlocks() && !IsBW3Model(); }

int32_t PlotDataOut(long length, const char* data, uint8_t buffered) {
    return WithExceptionFrame([&] {
        if (g->outputToFile) {
            // File output is never buffered.
            Exception(WriteFileOutFile(length, data));
            return;
        }
        if (length < 1 && sWriteBufferPoint == 0) return;
        if (buffered && PlotDataGoesInBlocks()) {
            // Fill the buffer and send it whole as often as the data needs; the count changes
            // only after a successful send, so a port error leaves the buffer as it was.
            while (length > kWriteBufferSize - sWriteBufferPoint) {
                long room = (long)(kWriteBufferSize - sWriteBufferPoint);
                std::memcpy(sWriteBuffer + sWriteBufferPoint, data, (size_t)room);
                Exception(PortWrite(kWriteBufferSize, sWriteBuffer));
                sWriteBufferPoint = 0;
                data += room;
                length -= room;
            }
            if (length > 0) {
                std::memcpy(sWriteBuffer + sWriteBufferPoint, data, (size_t)length);
                sWriteBufferPoint += length;
            }
            return;
        }
        if (sWriteBufferPoint > 0) {
            Exception(PortWrite((long)sWriteBufferPoint, sWriteBuffer));
            sWriteBufferPoint = 0;
        }
        if (length > 0) Exception(PortWrite(length, data));
    });
}
