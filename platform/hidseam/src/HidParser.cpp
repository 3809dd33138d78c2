// The HidP_* entry points. Preparsed data handed out for a simulated interface is answered from
// its ParsedLayout; any other preparsed data goes to hid.dll.
#include "SeamState.h"

using hidseam::CapPlacement;
using hidseam::ParsedLayout;
using hidseam::SeamState;

namespace {

// Checked before a type is used to pick one of the layout's tables.
bool validType(HIDP_REPORT_TYPE type) { return type == HidP_Input || type == HidP_Output || type == HidP_Feature; }

// Works for single usages as well, because their usageMin equals their usageMax.
bool usageInCap(const CapPlacement& place, USAGE usage)
{
    return usage >= place.field->usageMin && usage <= place.field->usageMax;
}

// Collection 0 acts as a wildcard here, so passing the index of the top-level collection searches
// all collections.
bool collectionMatches(USHORT wanted, USHORT actual) { return wanted == 0 || wanted == actual; }

// Shared by button and value capabilities. all and places run in parallel: entry i of places
// describes where entry i of all lies in the report, so both must come from the same report type
// and the same kind of control.
template <typename Caps>
NTSTATUS copyCaps(const std::vector<Caps>& all, const std::vector<CapPlacement>& places, USAGE usagePage,
                  USHORT linkCollection, USAGE usage, Caps* out, PUSHORT length)
{
    if (!length) return HIDP_STATUS_NULL;
    USHORT copied = 0;
    size_t matching = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        const Caps& c = all[i];
        if (usagePage && c.UsagePage != usagePage) continue;
        if (!collectionMatches(linkCollection, c.LinkCollection)) continue;
        if (usage && !usageInCap(places[i], usage)) continue;
        ++matching;
        // *length is still the caller's capacity here and may be overwritten only after the loop.
        // Matches that don't fit are counted but not copied.
        if (out && copied < *length) out[copied++] = c;
    }
    *length = copied;
    // With room for 2 entries and 3 matches, the first 2 are copied, *length becomes 2 and the
    // status is HIDP_STATUS_BUFFER_TOO_SMALL. A null out copies nothing and ends the same way with
    // *length 0. No match at all is an error of its own, even when no filter was given.
    if (matching == 0) return HIDP_STATUS_USAGE_NOT_FOUND;
    return copied < matching ? HIDP_STATUS_BUFFER_TOO_SMALL : HIDP_STATUS_SUCCESS;
}

// Finds the value capability of `usage` in the report whose id is report[0].
NTSTATUS findValue(const ParsedLayout& parsed, HIDP_REPORT_TYPE type, USAGE usagePage, USHORT linkCollection,
                   USAGE usage, const CHAR* report, ULONG reportLength, const CapPlacement** found)
{
    if (!validType(type)) return HIDP_STATUS_INVALID_REPORT_TYPE;
    // The length must be exact, not merely sufficient. The bit offsets of the layout are later
    // applied to this buffer with no further bounds check.
    if (!report || reportLength != parsed.reportByteLength(type)) return HIDP_STATUS_INVALID_REPORT_LENGTH;
    // CHAR may be signed, so without the cast an id of 0x80 or more would turn negative and match
    // no placement.
    const uint8_t reportId = static_cast<uint8_t>(report[0]);
    // Remembers that the usage exists under another report id, so that the caller can tell a wrong
    // report from an unknown usage.
    bool elsewhere = false;
    const auto& caps = parsed.valueCaps(type);
    const auto& places = parsed.valuePlacement(type);
    for (size_t i = 0; i < caps.size(); ++i) {
        // The usage page must match exactly here; 0 is no wildcard as it is in copyCaps.
        if (caps[i].UsagePage != usagePage || !collectionMatches(linkCollection, caps[i].LinkCollection)) continue;
        if (!usageInCap(places[i], usage)) continue;
        if (places[i].reportId != reportId) {
            elsewhere = true;
            continue;
        }
        *found = &places[i];
        return HIDP_STATUS_SUCCESS;
    }
    // If the usage sits only in report 2 and report[0] is 1, the result is
    // HIDP_STATUS_INCOMPATIBLE_REPORT_ID.
    return elsewhere ? HIDP_STATUS_INCOMPATIBLE_REPORT_ID : HIDP_STATUS_USAGE_NOT_FOUND;
}

// As findValue, for a usage that holds one value: a value array is read with HidP_GetUsageValueArray.
NTSTATUS findSingleValue(const ParsedLayout& parsed, HIDP_REPORT_TYPE type, USAGE usagePage, USHORT linkCollection,
                         USAGE usage, const CHAR* report, ULONG reportLength, const CapPlacement** found)
{
    const NTSTATUS status = findValue(parsed, type, usagePage, linkCollection, usage, report, reportLength, found);
    if (status != HIDP_STATUS_SUCCESS) return status;
    const CapPlacement& place = **found;
    // A range with a count above 1 is fine, since each of its usages has a slot of its own. A
    // single usage with a count above 1 has several values and no way to say which one is wanted.
    return !place.field->isRange && place.reportCount > 1 ? HIDP_STATUS_IS_VALUE_ARRAY : HIDP_STATUS_SUCCESS;
}

uint32_t valueOf(const CapPlacement& place, USAGE usage, const CHAR* report)
{
    // In a range the slots follow the usages in order. With usageMin 0x30, bitOffset 8 and bitSize
    // 16, usage 0x32 has index 2 and is read from bit 40. The caller must have matched the usage
    // to this placement first, or the subtraction gives a wrong index.
    const uint32_t index = place.field->isRange ? usage - place.field->usageMin : 0;
    return hidseam::extractBits(reinterpret_cast<const uint8_t*>(report), place.bitOffset + index * place.bitSize,
                                place.bitSize);
}

}  // namespace

extern "C" {

NTSTATUS NTAPI HidSeam_HidP_GetCaps(PHIDP_PREPARSED_DATA preparsedData, PHIDP_CAPS capabilities)
{
    // The lookup decides the route for every entry point here: a pointer that SeamState knows is
    // answered from its layout, and one it doesn't know goes on to hid.dll.
    if (auto parsed = SeamState::instance().preparsed(preparsedData)) {
        if (!capabilities) return HIDP_STATUS_NULL;
        *capabilities = parsed->caps();
        return HIDP_STATUS_SUCCESS;
    }
    // Reaches hid.dll only while HIDSEAM_IMPLEMENTATION keeps the header's macros away from this
    // file. With them, this name would turn into the function itself and recurse without end.
    return ::HidP_GetCaps(preparsedData, capabilities);
}

NTSTATUS NTAPI HidSeam_HidP_GetSpecificButtonCaps(HIDP_REPORT_TYPE reportType, USAGE usagePage, USHORT linkCollection,
                                                  USAGE usage, PHIDP_BUTTON_CAPS buttonCaps, PUSHORT buttonCapsLength,
                                                  PHIDP_PREPARSED_DATA preparsedData)
{
    if (auto parsed = SeamState::instance().preparsed(preparsedData)) {
        if (!validType(reportType)) return HIDP_STATUS_INVALID_REPORT_TYPE;
        return copyCaps(parsed->buttonCaps(reportType), parsed->buttonPlacement(reportType), usagePage,
                        linkCollection, usage, buttonCaps, buttonCapsLength);
    }
    return ::HidP_GetSpecificButtonCaps(reportType, usagePage, linkCollection, usage, buttonCaps, buttonCapsLength,
                                        preparsedData);
}

NTSTATUS NTAPI HidSeam_HidP_GetButtonCaps(HIDP_REPORT_TYPE reportType, PHIDP_BUTTON_CAPS buttonCaps,
                                          PUSHORT buttonCapsLength, PHIDP_PREPARSED_DATA preparsedData)
{
    // The lookup only picks the route. The specific form repeats it and does the argument checks,
    // and its three zeros mean any page, any collection and any usage.
    if (SeamState::instance().preparsed(preparsedData))
        return HidSeam_HidP_GetSpecificButtonCaps(reportType, 0, 0, 0, buttonCaps, buttonCapsLength, preparsedData);
    return ::HidP_GetButtonCaps(reportType, buttonCaps, buttonCapsLength, preparsedData);
}

NTSTATUS NTAPI HidSeam_HidP_GetSpecificValueCaps(HIDP_REPORT_TYPE reportType, USAGE usagePage, USHORT linkCollection,
                                                 USAGE usage, PHIDP_VALUE_CAPS valueCaps, PUSHORT valueCapsLength,
                                                 PHIDP_PREPARSED_DATA preparsedData)
{
    if (auto parsed = SeamState::instance().preparsed(preparsedData)) {
        if (!validType(reportType)) return HIDP_STATUS_INVALID_REPORT_TYPE;
        return copyCaps(parsed->valueCaps(reportType), parsed->valuePlacement(reportType), usagePage, linkCollection,
                        usage, valueCaps, valueCapsLength);
    }
    return ::HidP_GetSpecificValueCaps(reportType, usagePage, linkCollection, usage, valueCaps, valueCapsLength,
                                       preparsedData);
}

NTSTATUS NTAPI HidSeam_HidP_GetValueCaps(HIDP_REPORT_TYPE reportType, PHIDP_VALUE_CAPS valueCaps,
                                         PUSHORT valueCapsLength, PHIDP_PREPARSED_DATA preparsedData)
{
    // Same scheme as for button capabilities: no filter, and the specific form does the work.
    if (SeamState::instance().preparsed(preparsedData))
        return HidSeam_HidP_GetSpecificValueCaps(reportType, 0, 0, 0, valueCaps, valueCapsLength, preparsedData);
    return ::HidP_GetValueCaps(reportType, valueCaps, valueCapsLength, preparsedData);
}

NTSTATUS NTAPI HidSeam_HidP_GetLinkCollectionNodes(PHIDP_LINK_COLLECTION_NODE nodes, PULONG nodesLength,
                                                   PHIDP_PREPARSED_DATA preparsedData)
{
    if (auto parsed = SeamState::instance().preparsed(preparsedData)) {
        if (!nodesLength) return HIDP_STATUS_NULL;
        const auto& all = parsed->nodes();
        // All or nothing, unlike copyCaps: a short buffer gets no nodes at all, but the needed
        // count is returned.
        if (!nodes || *nodesLength < all.size()) {
            *nodesLength = static_cast<ULONG>(all.size());
            return HIDP_STATUS_BUFFER_TOO_SMALL;
        }
        for (size_t i = 0; i < all.size(); ++i) nodes[i] = all[i];
        *nodesLength = static_cast<ULONG>(all.size());
        return HIDP_STATUS_SUCCESS;
    }
    return ::HidP_GetLinkCollectionNodes(nodes, nodesLength, preparsedData);
}

ULONG NTAPI HidSeam_HidP_MaxUsageListLength(HIDP_REPORT_TYPE reportType, USAGE usagePage,
                                            PHIDP_PREPARSED_DATA preparsedData)
{
    if (auto parsed = SeamState::instance().preparsed(preparsedData)) {
        if (!validType(reportType)) return 0;
        ULONG total = 0;
        for (const CapPlacement& place : parsed->buttonPlacement(reportType)) {
            // Page 0 counts the buttons of all pages.
            if (usagePage && place.field->usagePage != usagePage) continue;
            // An array slot reports one usage at a time, so an array adds its slot count, while
            // variable buttons can all be on together and add one per usage. Six key slots plus
            // eight modifier bits give 14. Report ids are not looked at, so the buttons of all
            // reports of this type are added up.
            total += place.field->isArray ? place.reportCount : (place.field->usageMax - place.field->usageMin + 1);
        }
        return total;
    }
    return ::HidP_MaxUsageListLength(reportType, usagePage, preparsedData);
}

NTSTATUS NTAPI HidSeam_HidP_GetUsages(HIDP_REPORT_TYPE reportType, USAGE usagePage, USHORT linkCollection,
                                      PUSAGE usageList, PULONG usageLength, PHIDP_PREPARSED_DATA preparsedData,
                                      PCHAR report, ULONG reportLength)
{
    if (auto parsed = SeamState::instance().preparsed(preparsedData)) {
        if (!validType(reportType)) return HIDP_STATUS_INVALID_REPORT_TYPE;
        if (!usageLength) return HIDP_STATUS_NULL;
        if (!report || reportLength != parsed->reportByteLength(reportType)) return HIDP_STATUS_INVALID_REPORT_LENGTH;
        const uint8_t reportId = static_cast<uint8_t>(report[0]);
        const auto* bytes = reinterpret_cast<const uint8_t*>(report);
        std::vector<USAGE> on;
        // inReport and elsewhere separate three cases: buttons present but perhaps all off,
        // buttons only under another report id, and no such buttons.
        bool inReport = false;
        bool elsewhere = false;
        for (const CapPlacement& place : parsed->buttonPlacement(reportType)) {
            const hidseam::ReportField& f = *place.field;
            // The page has to match exactly, since the returned list holds bare usages without
            // their page.
            if (f.usagePage != usagePage || !collectionMatches(linkCollection, f.linkCollection)) continue;
            if (place.reportId != reportId) {
                elsewhere = true;
                continue;
            }
            inReport = true;
            for (uint16_t i = 0; i < place.reportCount; ++i) {
                const uint32_t v = hidseam::extractBits(bytes, place.bitOffset + i * place.bitSize, place.bitSize);
                if (f.isArray) {
                    // An array slot holds a selector, counted from logicalMin. With logicalMin 1,
                    // usageMin 0x10 and a slot value of 3, the index is 2 and the usage 0x12. The
                    // 64-bit type keeps the subtraction from wrapping when logicalMin is negative.
                    const int64_t index = static_cast<int64_t>(v) - f.logicalMin;
                    // Zero is taken as an empty slot even when logicalMin is 0. Values outside the
                    // logical range, or past the last usage, are dropped without an error.
                    if (v != 0 && static_cast<int64_t>(v) >= f.logicalMin && static_cast<int64_t>(v) <= f.logicalMax &&
                        f.usageMin + index <= f.usageMax)
                        on.push_back(static_cast<USAGE>(f.usageMin + index));
                } else if (v && f.usageMin + i <= f.usageMax) {
                    // For variable buttons the position gives the usage: with usageMin 1, a set
                    // bit at i = 2 means usage 3. Slots beyond usageMax have no usage and are
                    // ignored.
                    on.push_back(static_cast<USAGE>(f.usageMin + i));
                }
            }
        }
        if (!inReport) {
            *usageLength = 0;
            return elsewhere ? HIDP_STATUS_INCOMPATIBLE_REPORT_ID : HIDP_STATUS_USAGE_NOT_FOUND;
        }
        // A null list is accepted when no button is on, as there is nothing to copy. Otherwise the
        // needed count goes back to the caller and the list stays untouched.
        if (on.size() > *usageLength || (!usageList && !on.empty())) {
            *usageLength = static_cast<ULONG>(on.size());
            return HIDP_STATUS_BUFFER_TOO_SMALL;
        }
        for (size_t i = 0; i < on.size(); ++i) usageList[i] = on[i];
        *usageLength = static_cast<ULONG>(on.size());
        return HIDP_STATUS_SUCCESS;
    }
    return ::HidP_GetUsages(reportType, usagePage, linkCollection, usageList, usageLength, preparsedData, report,
                            reportLength);
}

NTSTATUS NTAPI HidSeam_HidP_GetUsageValue(HIDP_REPORT_TYPE reportType, USAGE usagePage, USHORT linkCollection,
                                          USAGE usage, PULONG usageValue, PHIDP_PREPARSED_DATA preparsedData,
                                          PCHAR report, ULONG reportLength)
{
    if (auto parsed = SeamState::instance().preparsed(preparsedData)) {
        // Checked here because findSingleValue doesn't see the output pointer. On any later
        // failure *usageValue keeps its old content.
        if (!usageValue) return HIDP_STATUS_NULL;
        const CapPlacement* place = nullptr;
        NTSTATUS status =
            findSingleValue(*parsed, reportType, usagePage, linkCollection, usage, report, reportLength, &place);
        if (status != HIDP_STATUS_SUCCESS) return status;
        *usageValue = valueOf(*place, usage, report);
        return HIDP_STATUS_SUCCESS;
    }
    return ::HidP_GetUsageValue(reportType, usagePage, linkCollection, usage, usageValue, preparsedData, report,
                                reportLength);
}

NTSTATUS NTAPI HidSeam_HidP_GetScaledUsageValue(HIDP_REPORT_TYPE reportType, USAGE usagePage, USHORT linkCollection,
                                                USAGE usage, PLONG usageValue, PHIDP_PREPARSED_DATA preparsedData,
                                                PCHAR report, ULONG reportLength)
{
    if (auto parsed = SeamState::instance().preparsed(preparsedData)) {
        if (!usageValue) return HIDP_STATUS_NULL;
        const CapPlacement* place = nullptr;
        NTSTATUS status =
            findSingleValue(*parsed, reportType, usagePage, linkCollection, usage, report, reportLength, &place);
        if (status != HIDP_STATUS_SUCCESS) return status;
        const hidseam::ReportField& f = *place->field;
        *usageValue = 0;
        // Scaling needs a proper logical and physical range; a field without a physical range has none.
        if (f.logicalMin >= f.logicalMax || f.physicalMin >= f.physicalMax) return HIDP_STATUS_BAD_LOG_PHY_VALUES;
        // valueOf returns unsigned bits; the wider type leaves room for the sign correction that
        // follows.
        int64_t raw = valueOf(*place, usage, report);
        // Only a negative logicalMin marks the field as signed. In an 8-bit field the raw value
        // 255 has bit 7 set and becomes 255 - 256 = -1. This must come before the range check,
        // which would otherwise reject every negative value.
        if (f.logicalMin < 0 && place->bitSize < 32 && (raw & (int64_t{1} << (place->bitSize - 1))))
            raw -= int64_t{1} << place->bitSize;
        if (f.logicalMin < 0 && place->bitSize == 32) raw = static_cast<int32_t>(raw);
        // A field with a null state uses values outside its logical range to say that it has no
        // reading, so for such a field this is a distinct status and not a range error.
        // *usageValue stays 0 in both cases.
        if (raw < f.logicalMin || raw > f.logicalMax) return f.hasNull ? HIDP_STATUS_NULL : HIDP_STATUS_VALUE_OUT_OF_RANGE;
        // Maps the logical range linearly onto the physical one, multiplying before dividing to
        // keep precision. With logical 0 to 255 and physical -100 to 100, a raw 127 gives 127 *
        // 200 / 255 = 99, and 99 - 100 = -1. Both ranges are positive here, so neither a zero
        // divisor nor a negative quotient can occur and the fraction is cut towards physicalMin.
        const int64_t scaled = (raw - f.logicalMin) * (int64_t{f.physicalMax} - f.physicalMin) /
                                   (int64_t{f.logicalMax} - f.logicalMin) + f.physicalMin;
        *usageValue = static_cast<LONG>(scaled);
        return HIDP_STATUS_SUCCESS;
    }
    return ::HidP_GetScaledUsageValue(reportType, usagePage, linkCollection, usage, usageValue, preparsedData, report,
                                      reportLength);
}

NTSTATUS NTAPI HidSeam_HidP_GetUsageValueArray(HIDP_REPORT_TYPE reportType, USAGE usagePage, USHORT linkCollection,
                                               USAGE usage, PCHAR usageValue, USHORT usageValueByteLength,
                                               PHIDP_PREPARSED_DATA preparsedData, PCHAR report, ULONG reportLength)
{
    if (auto parsed = SeamState::instance().preparsed(preparsedData)) {
        if (!usageValue) return HIDP_STATUS_NULL;
        const CapPlacement* place = nullptr;
        NTSTATUS status = findValue(*parsed, reportType, usagePage, linkCollection, usage, report, reportLength, &place);
        if (status != HIDP_STATUS_SUCCESS) return status;
        // The counterpart of the check in findSingleValue: a usage found in the right report is
        // readable by one of the two functions and refused by the other.
        if (place->field->isRange || place->reportCount < 2) return HIDP_STATUS_NOT_VALUE_ARRAY;
        const uint32_t bits = static_cast<uint32_t>(place->bitSize) * place->reportCount;
        // Rounded up to whole bytes: five values of 12 bits are 60 bits and need 8 bytes.
        if (usageValueByteLength < (bits + 7) / 8) return HIDP_STATUS_BUFFER_TOO_SMALL;
        // The loop below only sets bits, so the target has to start at zero. This also clears the
        // unused bits of the last byte; caller bytes beyond that are left alone.
        memset(usageValue, 0, (bits + 7) / 8);
        const auto* bytes = reinterpret_cast<const uint8_t*>(report);
        // Copies bit by bit because the field may start in the middle of a byte. Values stay
        // packed, lowest bit first. With bitOffset 12, i = 5 reads bit 17, which is bit 1 of
        // report byte 2, and writes bit 5 of output byte 0.
        for (uint32_t i = 0; i < bits; ++i) {
            const uint32_t bit = place->bitOffset + i;
            if (bytes[bit / 8] & (1u << (bit % 8))) usageValue[i / 8] = static_cast<CHAR>(usageValue[i / 8] | (1u << (i % 8)));
        }
        return HIDP_STATUS_SUCCESS;
    }
    return ::HidP_GetUsageValueArray(reportType, usagePage, linkCollection, usage, usageValue, usageValueByteLength,
                                     preparsedData, report, reportLength);
}

}  // extern "C"
