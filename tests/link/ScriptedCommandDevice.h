/*
 * Plays the device end of the command protocol: a report written to the vendor interface is
 * recorded, handed to a replaceable responder, and the replies go back to the handle that wrote
 * it, each after its own delay. Tests can thus script silence, late, wrong or cut answers and
 * failed writes, then inspect the requests. The responder, write outcome and request list are
 * shared with the bus side, so the accessors for tests take the device lock.
 */
#pragma once

// A device on the simulated bus whose answers each test scripts byte for
// byte: one vendor command interface (64-byte reports, id 4) and one
// consumer interface (report 1: a 16-bit code; report 2: eight buttons).

#include "sim/SimBus.h"
#include "sim/SimDevice.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ScriptedCommandDevice : public sim::SimDevice {
public:
    // These indexes must match the order in which interfaces() returns its entries, since onWrite
    // and Notify address interfaces by position.
    static constexpr size_t kVendorInterface = 0;
    static constexpr size_t kConsumerInterface = 1;

    struct Reply {
        sim::Bytes report;
        int delayMs = 0;
    };
    // Replies queued for one request, in order.
    using Responder = std::function<std::vector<Reply>(const sim::Bytes& request)>;

    // The vendor interface takes the given collection number and the consumer interface the one
    // below it, so the default gives col04 and col03.
    ScriptedCommandDevice(const std::string& name, uint16_t vendorId, uint16_t productId, int collection = 4)
        : sim::SimDevice(name), m_vendorId(vendorId), m_productId(productId), m_collection(collection)
    {
        m_responder = [](const sim::Bytes& request) { return std::vector<Reply>{{Answer(request)}}; };
    }

    // The usual answer: the command echoed, status 0, and for reads the
    // requested bytes of a memory whose byte at address a is (a * 7 + 3) & 0xFF.
    static sim::Bytes Answer(const sim::Bytes& request, uint8_t status = 0)
    {
        sim::Bytes reply(64, 0);
        reply[0] = 0x04;
        // Header bytes missing from a short request are echoed as 0 instead of being read past its
        // end.
        reply[3] = request.size() > 3 ? request[3] : 0;
        reply[4] = request.size() > 4 ? request[4] : 0;
        reply[5] = request.size() > 5 ? request[5] : 0;
        reply[6] = request.size() > 6 ? request[6] : 0;
        reply[7] = status;
        const unsigned offset = reply[5] | (reply[6] << 8);
        // Data fills bytes 8 to 63, so at most 56 bytes; a larger length is still echoed in byte
        // 4. At offset 128 the first data byte is 128 * 7 + 3 = 899, cut to 0x83.
        for (unsigned i = 0; i < reply[4] && i < 56; ++i)
            reply[8 + i] = MemoryByte(offset + i);
        return reply;
    }
    // The pattern repeats every 256 addresses, so data alone cannot show a wrong high offset byte:
    // addresses 0 and 256 both give 3.
    static uint8_t MemoryByte(unsigned address) { return static_cast<uint8_t>(address * 7 + 3); }

    static sim::Bytes ReplyFor(uint8_t command, uint8_t status = 0)
    {
        // Length and offset stay 0, so the reply carries no memory bytes, which suits
        // acknowledgements and stale answers.
        sim::Bytes request(64, 0);
        request[3] = command;
        return Answer(request, status);
    }

    std::wstring VendorPath() const { return Path(m_collection); }
    std::wstring ConsumerPath() const { return Path(m_collection - 1); }

    void SetResponder(Responder responder)
    {
        auto guard = lock();
        m_responder = std::move(responder);
    }
    void SetWriteOutcome(sim::WriteOutcome outcome)
    {
        auto guard = lock();
        m_writeOutcome = outcome;
    }
    // Every report written to the vendor interface so far.
    std::vector<sim::Bytes> Requests() const
    {
        auto guard = lock();
        return m_requests;
    }
    void ClearRequests()
    {
        auto guard = lock();
        m_requests.clear();
    }
    // A report on the consumer interface, to every handle reading it.
    void Notify(const sim::Bytes& report)
    {
        auto guard = lock();
        // Without a port the report is dropped, not kept for later.
        if (port_ != nullptr)
            port_->broadcast(kConsumerInterface, report, 0);
    }

    std::vector<sim::InterfaceSpec> interfaces() const override
    {
        sim::InterfaceSpec vendor;
        vendor.path = VendorPath();
        vendor.vendorId = m_vendorId;
        vendor.productId = m_productId;
        vendor.versionNumber = 0x0107;
        vendor.layout.usagePage = 0xFF1C;
        vendor.layout.usage = 0x0092;
        // The 63 data bytes and the report id make up the 64-byte frame.
        hidseam::addByteReport(vendor.layout, hidseam::ReportKind::Input, 4, 0xFF1C, 0x0092, 63);
        hidseam::addByteReport(vendor.layout, hidseam::ReportKind::Output, 4, 0xFF1C, 0x0092, 63);

        sim::InterfaceSpec consumer = vendor;
        consumer.path = ConsumerPath();
        // The copy keeps the vendor's ids and version; the layout starts empty so that the vendor
        // reports are not carried over.
        consumer.layout = hidseam::ReportLayout();
        consumer.layout.usagePage = 0x000C;
        consumer.layout.usage = 0x0001;
        consumer.layout.value(hidseam::ReportKind::Input, 1, 0x000C, 0x0001, 16, 1, 0, 0xFFFF);
        consumer.layout.buttons(hidseam::ReportKind::Input, 2, 0x0009, 1, 8);
        return {vendor, consumer};
    }

    sim::WriteOutcome onWrite(size_t interfaceIndex, uint64_t handleId, const sim::Bytes& report) override
    {
        if (interfaceIndex != kVendorInterface)
            return {};
        // Recorded before the outcome is looked at, so failed and stalled writes also count in
        // Requests().
        m_requests.push_back(report);
        if (m_writeOutcome.error == 0 && !m_writeOutcome.stall && port_ != nullptr) {
            for (const Reply& reply : m_responder(report))
                port_->reply(handleId, reply.report, reply.delayMs);
        }
        return m_writeOutcome;
    }

private:
    std::wstring Path(int collection) const
    {
        // The whole path must fit in 160 characters including the terminator, so device names have
        // to be short. The name is widened character by character, which suits plain ASCII only.
        wchar_t path[160];
        swprintf(path, 160, L"\\\\?\\hid#vid_%04x&pid_%04x&mi_01&col%02d#7&%ls&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}",
                 m_vendorId, m_productId, collection, std::wstring(name().begin(), name().end()).c_str());
        return path;
    }

    uint16_t m_vendorId;
    uint16_t m_productId;
    int m_collection;
    Responder m_responder;
    sim::WriteOutcome m_writeOutcome;
    std::vector<sim::Bytes> m_requests;
};
