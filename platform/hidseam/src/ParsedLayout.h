// A ReportLayout turned into what hid.dll keeps in preparsed data: the HIDP_CAPS, the button and
// value capabilities of each report type with their data indices, the link collection nodes and
// where each capability's bits sit in its report.
#pragma once

#include <cstdint>
#include <vector>

#define HIDSEAM_IMPLEMENTATION
#include "hidseam/HidSeam.h"
#include "hidseam/ReportLayout.h"

namespace hidseam {

struct CapPlacement {
    uint8_t reportId = 0;
    uint32_t bitOffset = 0;  // from the start of the report buffer (byte 0 is the report id)
    uint16_t bitSize = 0;
    uint16_t reportCount = 0;
    const ReportField* field = nullptr;
};

class ParsedLayout {
public:
    explicit ParsedLayout(const ReportLayout& layout);
    ParsedLayout(const ParsedLayout&) = delete;
    ParsedLayout& operator=(const ParsedLayout&) = delete;

    const ReportLayout& layout() const { return layout_; }
    const HIDP_CAPS& caps() const { return caps_; }
    const std::vector<HIDP_BUTTON_CAPS>& buttonCaps(int kind) const { return buttonCaps_[kind]; }
    const std::vector<HIDP_VALUE_CAPS>& valueCaps(int kind) const { return valueCaps_[kind]; }
    const std::vector<CapPlacement>& buttonPlacement(int kind) const { return buttonPlace_[kind]; }
    const std::vector<CapPlacement>& valuePlacement(int kind) const { return valuePlace_[kind]; }
    const std::vector<HIDP_LINK_COLLECTION_NODE>& nodes() const { return nodes_; }
    uint16_t reportByteLength(int kind) const;
    // Bytes of the report with this id, its id byte included (0 when there is no such report).
    uint16_t reportLengthForId(int kind, uint8_t reportId) const;

private:
    ReportLayout layout_;
    HIDP_CAPS caps_{};
    std::vector<HIDP_BUTTON_CAPS> buttonCaps_[3];
    std::vector<HIDP_VALUE_CAPS> valueCaps_[3];
    std::vector<CapPlacement> buttonPlace_[3];
    std::vector<CapPlacement> valuePlace_[3];
    std::vector<HIDP_LINK_COLLECTION_NODE> nodes_;
    std::vector<std::pair<std::pair<int, uint8_t>, uint16_t>> lengthsById_;
};

// Bit access shared by the parser functions and the simulator's report builders.
uint32_t extractBits(const uint8_t* report, uint32_t bitOffset, uint16_t bitSize);

}  // namespace hidseam
