// The simulated USB plotter: devices behind the USB back-end interface, answering the vendor requests.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "SimulatedPlotter.h"
#include "UsbBackend.h"

// One vendor request as the device saw it.
struct SimUsbRequest {
    uint8_t requestType;
    uint8_t request;
    uint16_t value;
    uint16_t index;
    bool operator==(const SimUsbRequest& o) const {
        return requestType == o.requestType && request == o.request && value == o.value && index == o.index;
    }
};

// Devices attached to a simulated bus. Install() puts the bus in place of the system's USB back end
// (one bus at a time); Backend() hands its back end to a server (simplotter --usb).
class SimulatedUsbPlotter {
public:
    SimulatedUsbPlotter();
    ~SimulatedUsbPlotter();
    SimulatedUsbPlotter(const SimulatedUsbPlotter&) = delete;
    SimulatedUsbPlotter& operator=(const SimulatedUsbPlotter&) = delete;

    // Attaches a device; returns its number (from 0). Protocol 1 takes the length announcements.
    int AddDevice(uint16_t vendor, uint16_t product, const std::string& name, uint8_t protocol = 1);

    // The free-space request answers these values in turn, then repeats the last one (default 1 MB).
    void SetFreeSpace(int device, const std::vector<uint32_t>& answers);
    // Bytes the plotter holds ready for the host: the reply-count request reports them, bulk-in reads them.
    void QueueReply(int device, const std::string& bytes);
    // Answers the identity, sheet and register-mark queries found in the bulk-out stream, as the
    // serial and TCP plotter does.
    void SetReplies(const SimPlotterReplies& replies);

    // Misbehaviour. Busy: opens are refused with the exclusive-access code until `ticks` ticks after
    // the first refused try; the first `afterOpens` opens are served (another client takes the device after them). Unplug: the device goes away once `bytes` more bulk bytes arrived (0: at once); unplugged
    // at its claim: it goes away as the port claims its interface, in the middle of the port's opening. Never frees: the free-space request always reports 0. Silent: no reply is ever held ready.
    void SetBusyTicks(int device, uint32_t ticks, int afterOpens = 0);
    void UnplugAfter(int device, size_t bytes);
    void UnplugAtClaim(int device);
    void SetBufferNeverFrees(int device, bool never);
    void SetSilent(int device, bool silent);
    // A plotter paused at its panel: once `bytes` bulk bytes in all have arrived it reports no free space
    // until Resume.
    void HoldAfter(int device, size_t bytes);
    void Resume(int device);
    bool Holding(int device) const;

    std::vector<SimUsbRequest> Requests(int device) const;
    std::string BulkReceived(int device) const;
    bool IsOpen(int device) const;
    bool IsClaimed(int device) const;
    void ClearRecords();
    // Every bulk byte is also appended to <folder>/usb-<device + 1>.bin.
    void SetRecordFolder(const std::string& folder);

    const UsbBackend& Backend() const;
    struct Device;
    void Install();    // PlatformSetUsbBackend(&Backend()); this bus answers the static back end
    void Uninstall();  // restores the system's back end

private:
    friend struct SimUsbAccess;
    Device* Find(uintptr_t ref);
    mutable std::mutex fLock;
    std::vector<Device*> fDevices;
    SimPlotterReplies fReplies;
    std::string fRecordFolder;
};
