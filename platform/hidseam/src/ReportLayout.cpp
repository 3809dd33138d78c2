/*
 * Builds HID report layouts field by field and converts a layout to and from one line of text. The
 * builder methods append to fields and return the layout, so calls can be chained in report order.
 * encodeLayout and decodeLayout mirror each other: a change to the item order, the number bases or
 * the flag letters in one needs the same change in the other.
 */
#include "hidseam/ReportLayout.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace hidseam {

ReportLayout& ReportLayout::value(ReportKind kind, uint8_t reportId, uint16_t page, uint16_t usageId,
                                  uint16_t bitSize, uint16_t count, int32_t logicalMin, int32_t logicalMax)
{
    ReportField f;
    f.kind = kind;
    f.reportId = reportId;
    f.usagePage = page;
    f.usageMin = f.usageMax = usageId;
    f.bitSize = bitSize;
    f.reportCount = count;
    f.logicalMin = logicalMin;
    f.logicalMax = logicalMax;
    fields.push_back(f);
    return *this;
}

ReportLayout& ReportLayout::buttons(ReportKind kind, uint8_t reportId, uint16_t page, uint16_t usageMinimum,
                                    uint16_t usageMaximum)
{
    ReportField f;
    f.kind = kind;
    f.reportId = reportId;
    f.usagePage = page;
    f.usageMin = usageMinimum;
    f.usageMax = usageMaximum;
    f.isRange = usageMinimum != usageMaximum;
    f.isButton = true;
    f.bitSize = 1;
    // Both ends count, so usages 1 to 8 give 8 one-bit fields. The minimum must not exceed the
    // maximum, or the 16-bit result wraps.
    f.reportCount = static_cast<uint16_t>(usageMaximum - usageMinimum + 1);
    f.logicalMin = 0;
    f.logicalMax = 1;
    fields.push_back(f);
    return *this;
}

ReportLayout& ReportLayout::padding(ReportKind kind, uint8_t reportId, uint16_t bits)
{
    ReportField f;
    f.kind = kind;
    f.reportId = reportId;
    // A constant field carries no usage; it only moves the fields after it along by the given
    // number of bits.
    f.isConstant = true;
    f.bitSize = bits;
    f.reportCount = 1;
    fields.push_back(f);
    return *this;
}

ReportLayout& addByteReport(ReportLayout& layout, ReportKind kind, uint8_t reportId, uint16_t usagePage,
                            uint16_t usage, uint16_t dataBytes)
{
    return layout.value(kind, reportId, usagePage, usage, 8, dataBytes, 0, 255);
}

namespace {

// Indexed by the numeric value of ReportKind, so the order here must follow the enum; decodeLayout
// maps the same letters back.
const char kKinds[] = {'I', 'O', 'F'};

std::string flagsOf(const ReportField& f)
{
    std::string s;
    if (f.isRange) s += 'R';
    if (f.isButton) s += 'B';
    if (f.isArray) s += 'A';
    if (f.isConstant) s += 'C';
    // This letter marks the opposite of its member: L is written when the field is not absolute,
    // so a plain absolute data field has no letters and becomes "-".
    if (!f.isAbsolute) s += 'L';
    if (f.hasNull) s += 'N';
    return s.empty() ? "-" : s;
}

// Empty parts in the middle are kept, but one after a final separator is not: "a,,b" gives three
// parts and "a," gives one. An empty string gives none. The part counts checked in decodeLayout
// rely on this.
std::vector<std::string> split(const std::string& s, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, separator)) parts.push_back(part);
    return parts;
}

// Accepts the text only if strtol consumes all of it, so "1F" passes in base 16 and "1G" fails.
// The empty check is needed because strtol would stop at the terminator there and look successful.
bool parseLong(const std::string& s, int base, long& out)
{
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtol(s.c_str(), &end, base);
    return end && *end == '\0';
}

}  // namespace

// Format: "<page hex> <usage hex> <collections> <fields>", where collections is
// "page:usage:parent:type" items joined by ',' and fields are
// "kind,id,page,min,max,bits,count,lmin,lmax,pmin,pmax,flags,collection" items joined by ';'
// (numbers in hex except the signed limits, which are decimal; "-" for an empty list).
std::string encodeLayout(const ReportLayout& layout)
{
    std::ostringstream out;
    char buf[160];
    std::snprintf(buf, sizeof buf, "%X %X ", layout.usagePage, layout.usage);
    out << buf;
    if (layout.collections.empty()) out << '-';
    for (size_t i = 0; i < layout.collections.size(); ++i) {
        const LinkCollection& c = layout.collections[i];
        // The separator goes before each item but the first, so the list never ends in one.
        std::snprintf(buf, sizeof buf, "%s%X:%X:%X:%X", i ? "," : "", c.usagePage, c.usage, c.parent, c.type);
        out << buf;
    }
    out << ' ';
    if (layout.fields.empty()) out << '-';
    for (size_t i = 0; i < layout.fields.size(); ++i) {
        const ReportField& f = layout.fields[i];
        // With the integer widths that decodeLayout casts to, the longest item is 90 characters,
        // so it fits in buf; check this again when adding a member.
        std::snprintf(buf, sizeof buf, "%s%c,%X,%X,%X,%X,%X,%X,%ld,%ld,%ld,%ld,%s,%X", i ? ";" : "",
                      kKinds[static_cast<int>(f.kind)], f.reportId, f.usagePage, f.usageMin, f.usageMax, f.bitSize,
                      f.reportCount, static_cast<long>(f.logicalMin), static_cast<long>(f.logicalMax),
                      static_cast<long>(f.physicalMin), static_cast<long>(f.physicalMax), flagsOf(f).c_str(),
                      f.linkCollection);
        out << buf;
    }
    return out.str();
}

bool decodeLayout(const std::string& text, ReportLayout& layout)
{
    // Words are separated by exactly one space: a doubled one inside the line yields an empty
    // fifth part and the text is refused.
    std::vector<std::string> tokens = split(text, ' ');
    if (tokens.size() != 4) return false;
    long n = 0;
    // A wrong word count leaves the caller's layout untouched, but from here on a failure leaves
    // it reset and partly filled.
    layout = ReportLayout{};
    if (!parseLong(tokens[0], 16, n)) return false;
    layout.usagePage = static_cast<uint16_t>(n);
    if (!parseLong(tokens[1], 16, n)) return false;
    layout.usage = static_cast<uint16_t>(n);
    if (tokens[2] != "-") {
        for (const std::string& item : split(tokens[2], ',')) {
            std::vector<std::string> p = split(item, ':');
            if (p.size() != 4) return false;
            long v[4];
            for (int i = 0; i < 4; ++i)
                if (!parseLong(p[i], 16, v[i])) return false;
            layout.collections.push_back({static_cast<uint16_t>(v[0]), static_cast<uint16_t>(v[1]),
                                          static_cast<uint16_t>(v[2]), static_cast<uint8_t>(v[3])});
        }
    }
    if (tokens[3] != "-") {
        for (const std::string& item : split(tokens[3], ';')) {
            std::vector<std::string> p = split(item, ',');
            if (p.size() != 13 || p[0].size() != 1) return false;
            ReportField f;
            switch (p[0][0]) {
            case 'I': f.kind = ReportKind::Input; break;
            case 'O': f.kind = ReportKind::Output; break;
            case 'F': f.kind = ReportKind::Feature; break;
            default: return false;
            }
            long v[10];
            for (int i = 0; i < 6; ++i)
                if (!parseLong(p[1 + i], 16, v[i])) return false;
            // The four limits are signed decimals in p[7] to p[10]; the six values before them are
            // hex in p[1] to p[6]. p[11] holds the flags and is not a number.
            for (int i = 6; i < 10; ++i)
                if (!parseLong(p[1 + i], 10, v[i])) return false;
            long collection = 0;
            if (!parseLong(p[12], 16, collection)) return false;
            f.reportId = static_cast<uint8_t>(v[0]);
            f.usagePage = static_cast<uint16_t>(v[1]);
            f.usageMin = static_cast<uint16_t>(v[2]);
            f.usageMax = static_cast<uint16_t>(v[3]);
            f.bitSize = static_cast<uint16_t>(v[4]);
            f.reportCount = static_cast<uint16_t>(v[5]);
            f.logicalMin = static_cast<int32_t>(v[6]);
            f.logicalMax = static_cast<int32_t>(v[7]);
            f.physicalMin = static_cast<int32_t>(v[8]);
            f.physicalMax = static_cast<int32_t>(v[9]);
            const std::string& flags = p[11];
            f.isRange = flags.find('R') != std::string::npos;
            f.isButton = flags.find('B') != std::string::npos;
            f.isArray = flags.find('A') != std::string::npos;
            f.isConstant = flags.find('C') != std::string::npos;
            f.isAbsolute = flags.find('L') == std::string::npos;
            f.hasNull = flags.find('N') != std::string::npos;
            f.linkCollection = static_cast<uint16_t>(collection);
            // A field with no size or no count would occupy no bits. Data values must fit in 32
            // bits, while padding may be wider: a constant field of 40 bits passes, a data field
            // of 40 bits does not.
            if (f.bitSize == 0 || (!f.isConstant && f.bitSize > 32) || f.reportCount == 0) return false;
            layout.fields.push_back(f);
        }
    }
    return true;
}

}  // namespace hidseam
