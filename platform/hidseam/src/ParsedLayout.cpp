/*
 * Walks the fields of a report layout once, in order, and turns them into HIDP capabilities, bit
 * placements and report lengths. The constructor does all the work and the two length methods only
 * look up its results. Field order matters, because running counters hand out both the bit offsets
 * and the data indices. Kind 0 is input, 1 output and 2 feature throughout, and it indexes each
 * per-kind array.
 */
#include "ParsedLayout.h"

#include <map>

namespace hidseam {

namespace {

// Rebuilds the flag bits of a HID main item from the field's booleans. Array and absolute are the
// cleared states, so a plain absolute variable gives 0x02 and a relative one 0x06.
USHORT mainItemBits(const ReportField& f)
{
    USHORT bits = 0;
    if (f.isConstant) bits |= 0x01;
    if (!f.isArray) bits |= 0x02;
    if (!f.isAbsolute) bits |= 0x04;
    if (f.hasNull) bits |= 0x40;
    return bits;
}

// Both ends count: usages 1 to 8 give 8.
uint16_t usageCount(const ReportField& f) { return static_cast<uint16_t>(f.usageMax - f.usageMin + 1); }

// The members button and value capabilities share.
template <typename Caps>
void describeCommon(Caps& c, const ReportField& f, uint16_t collectionIndex, const LinkCollection& collection,
                    bool isRange, USHORT firstIndex, uint16_t indices)
{
    c.UsagePage = f.usagePage;
    c.ReportID = f.reportId;
    c.BitField = mainItemBits(f);
    c.LinkCollection = collectionIndex;
    c.LinkUsage = collection.usage;
    c.LinkUsagePage = collection.usagePage;
    c.IsRange = isRange;
    c.IsAbsolute = f.isAbsolute;
    // Range and NotRange share storage in the HIDP structures, so only the side that IsRange
    // announces may be written.
    if (isRange) {
        c.Range.UsageMin = f.usageMin;
        c.Range.UsageMax = f.usageMax;
        c.Range.DataIndexMin = firstIndex;
        c.Range.DataIndexMax = static_cast<USHORT>(firstIndex + indices - 1);
    } else {
        c.NotRange.Usage = f.usageMin;
        c.NotRange.DataIndex = firstIndex;
    }
}

}  // namespace

// Reads the lowest bit first and may cross bytes: offset 12, size 8 over bytes 1 and 2 holding
// 0xA0 and 0x05 gives 0x5A. Bits past the 32nd are ignored and the sign is not extended. There is
// no length argument, so the caller must keep the whole span inside the report.
uint32_t extractBits(const uint8_t* report, uint32_t bitOffset, uint16_t bitSize)
{
    uint32_t value = 0;
    for (uint16_t i = 0; i < bitSize && i < 32; ++i) {
        uint32_t bit = bitOffset + i;
        if (report[bit / 8] & (1u << (bit % 8))) value |= (1u << i);
    }
    return value;
}

ParsedLayout::ParsedLayout(const ReportLayout& layout) : layout_(layout)
{
    // Guarantees a collection 0, which the fallback for a bad link index below relies on.
    if (layout_.collections.empty()) layout_.collections.push_back({layout_.usagePage, layout_.usage, 0, 1});

    // Bits used so far per (kind, report id); byte 0 of every report holds the id.
    std::map<std::pair<int, uint8_t>, uint32_t> bitsUsed;
    USHORT nextDataIndex[3] = {0, 0, 0};

    for (const ReportField& f : layout_.fields) {
        const int kind = static_cast<int>(f.kind);
        uint32_t& used = bitsUsed.try_emplace({kind, f.reportId}, 8u).first->second;
        // The field pointer refers to this object's own copy of the layout, so layout_.fields must
        // not change afterwards.
        CapPlacement place{f.reportId, used, f.bitSize, f.reportCount, &f};
        used += static_cast<uint32_t>(f.bitSize) * f.reportCount;
        // Constant fields are padding: they have already advanced the bit offset, but get no
        // capability and no data index.
        if (f.isConstant) continue;

        const uint16_t collectionIndex = f.linkCollection < layout_.collections.size() ? f.linkCollection : 0;
        const LinkCollection& collection = layout_.collections[collectionIndex];
        const uint16_t indices = (f.isRange || f.isButton) ? usageCount(f) : 1;
        // Buttons and values of one kind draw from the same counter, across report ids. Buttons 1
        // to 8 take indices 0 to 7, and a single value after them gets 8.
        const USHORT firstIndex = nextDataIndex[kind];
        nextDataIndex[kind] = static_cast<USHORT>(nextDataIndex[kind] + indices);

        if (f.isButton) {
            HIDP_BUTTON_CAPS c{};
            // A button field of several usages is a range even when the descriptor listed them one by one.
            describeCommon(c, f, collectionIndex, collection, f.isRange || f.usageMin != f.usageMax, firstIndex,
                           indices);
            // Capability and placement are pushed together, so the same index finds both.
            buttonCaps_[kind].push_back(c);
            buttonPlace_[kind].push_back(place);
        } else {
            HIDP_VALUE_CAPS c{};
            describeCommon(c, f, collectionIndex, collection, f.isRange, firstIndex, indices);
            c.HasNull = f.hasNull;
            c.BitSize = f.bitSize;
            c.ReportCount = f.reportCount;
            c.UnitsExp = f.unitsExponent;
            c.Units = f.units;
            c.LogicalMin = f.logicalMin;
            c.LogicalMax = f.logicalMax;
            c.PhysicalMin = f.physicalMin;
            c.PhysicalMax = f.physicalMax;
            valueCaps_[kind].push_back(c);
            valuePlace_[kind].push_back(place);
        }
    }

    USHORT lengths[3] = {0, 0, 0};
    for (const auto& [key, bits] : bitsUsed) {
        // Rounds up to whole bytes, id byte included: 8 + 12 bits make 3 bytes.
        const USHORT bytes = static_cast<USHORT>((bits + 7) / 8);
        lengthsById_.push_back({key, bytes});
        // The caps carry the longest report of each kind, or 0 for a kind without fields.
        if (bytes > lengths[key.first]) lengths[key.first] = bytes;
    }

    caps_.UsagePage = layout_.usagePage;
    caps_.Usage = layout_.usage;
    caps_.InputReportByteLength = lengths[0];
    caps_.OutputReportByteLength = lengths[1];
    caps_.FeatureReportByteLength = lengths[2];
    caps_.NumberLinkCollectionNodes = static_cast<USHORT>(layout_.collections.size());
    caps_.NumberInputButtonCaps = static_cast<USHORT>(buttonCaps_[0].size());
    caps_.NumberInputValueCaps = static_cast<USHORT>(valueCaps_[0].size());
    caps_.NumberInputDataIndices = nextDataIndex[0];
    caps_.NumberOutputButtonCaps = static_cast<USHORT>(buttonCaps_[1].size());
    caps_.NumberOutputValueCaps = static_cast<USHORT>(valueCaps_[1].size());
    caps_.NumberOutputDataIndices = nextDataIndex[1];
    caps_.NumberFeatureButtonCaps = static_cast<USHORT>(buttonCaps_[2].size());
    caps_.NumberFeatureValueCaps = static_cast<USHORT>(valueCaps_[2].size());
    caps_.NumberFeatureDataIndices = nextDataIndex[2];

    // Link collection nodes: parent/child/sibling links as hid.dll reports them.
    nodes_.resize(layout_.collections.size());
    for (size_t i = 0; i < layout_.collections.size(); ++i) {
        const LinkCollection& c = layout_.collections[i];
        HIDP_LINK_COLLECTION_NODE& n = nodes_[i];
        n.LinkUsage = c.usage;
        n.LinkUsagePage = c.usagePage;
        n.Parent = i == 0 ? 0 : c.parent;
        n.CollectionType = c.type;
    }
    // Going backwards and inserting at the front leaves siblings in ascending order: for children
    // 1 and 2 of node 0, FirstChild ends as 1 and its NextSibling as 2. Node 0 is skipped because
    // its Parent is 0, which would make it its own child.
    for (size_t i = layout_.collections.size(); i-- > 1;) {
        HIDP_LINK_COLLECTION_NODE& parent = nodes_[nodes_[i].Parent];
        nodes_[i].NextSibling = parent.FirstChild;
        parent.FirstChild = static_cast<USHORT>(i);
        parent.NumberOfChildren++;
    }
}

uint16_t ParsedLayout::reportByteLength(int kind) const
{
    switch (kind) {
    case 0: return caps_.InputReportByteLength;
    case 1: return caps_.OutputReportByteLength;
    case 2: return caps_.FeatureReportByteLength;
    default: return 0;
    }
}

uint16_t ParsedLayout::reportLengthForId(int kind, uint8_t reportId) const
{
    // Unlike reportByteLength, this gives the length of one report, not the longest of its kind.
    for (const auto& [key, bytes] : lengthsById_)
        if (key.first == kind && key.second == reportId) return bytes;
    return 0;
}

}  // namespace hidseam
