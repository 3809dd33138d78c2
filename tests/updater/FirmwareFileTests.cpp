// Firmware image files, the image list, the device-information file and the byte layouts of the CFU reports.
#include <gtest/gtest.h>

#include "UpdaterTestFiles.h"
#include "engine/CfuEngine.h"
#include "engine/CfuImage.h"
#include "engine/CfuReports.h"
#include "engine/FirmwareVersion.h"
#include "support/DeviceInfoFile.h"

namespace {

// Checks the engine's byte-level readers and builders with small inputs whose results are worked
// out by hand. The file tests build bytes in memory, write them to a scratch folder and pass the
// path to the engine, while the parsing, report and version tests work on memory alone. Tests that
// go through CfuAddImage share the engine's one image list, so each opens it with CfuStartAddImage
// and closes it with CfuStopAddImage before it ends. A list left open would make the next start
// return 8 instead of 0.
struct ImageFileCase {
    const char* name;
    size_t offerSize;
    size_t payloadSize;   // bytes; SIZE_MAX: the file is missing
    int expected;
};

class ImageFileTest : public ::testing::TestWithParam<ImageFileCase> {};

TEST_P(ImageFileTest, AddImageTakesWholeImagesOnly)
{
    const ImageFileCase& c = GetParam();
    ScratchFolder folder;
    std::vector<uint8_t> offer = MakeOfferFile(0, 0x0F, 0x10003001, 0);
    // Cuts the offer to 15 bytes or pads it to 17 with 0xAA, so the size is the only thing wrong
    // with it.
    offer.resize(c.offerSize, 0xAA);
    std::vector<uint8_t> payload = MakePayloadFile(3);
    // The full file is 3 * 57 = 171 bytes. Size 114 keeps two whole records, and 115 leaves one
    // stray byte of a third. SIZE_MAX only marks the missing file and must not reach resize, which
    // would throw.
    payload.resize(c.payloadSize == SIZE_MAX ? 0 : c.payloadSize, 0x55);
    std::wstring offerPath = folder.Write(L"offer.bin", offer);
    std::wstring payloadPath = c.payloadSize == SIZE_MAX ? folder.Path() + L"missing.bin"
                                                         : folder.Write(L"payload.bin", payload);

    ASSERT_EQ(CfuStartAddImage(), 0);
    // EXPECT rather than ASSERT, because returning here would skip CfuStopAddImage and leave the
    // list open for the next case.
    EXPECT_EQ(CfuAddImage(offerPath.c_str(), payloadPath.c_str()), c.expected);
    ASSERT_EQ(CfuStopAddImage(), 0);
    // A refused pair must leave slot 0 without the image, so the comparison has to agree with the
    // return code both ways.
    EXPECT_EQ(CfuImageEquals(0, offer, payload), c.expected == 0);
}

// Wrong size, empty file and missing payload all come back as 10, whichever of the two files is at
// fault.
INSTANTIATE_TEST_SUITE_P(
    Files, ImageFileTest,
    ::testing::Values(ImageFileCase{ "good", 16, 3 * 57, 0 }, ImageFileCase{ "two_records", 16, 114, 0 },
                      ImageFileCase{ "payload_115_bytes", 16, 115, 10 }, ImageFileCase{ "offer_15", 15, 57, 10 },
                      ImageFileCase{ "offer_17", 17, 57, 10 }, ImageFileCase{ "empty_payload", 16, 0, 10 },
                      ImageFileCase{ "missing_payload", 16, SIZE_MAX, 10 }, ImageFileCase{ "empty_offer", 0, 57, 10 }),
    [](const ::testing::TestParamInfo<ImageFileCase>& info) { return std::string(info.param.name); });

TEST(ImageFiles, OfferGivesBankAndTagAndPayloadGivesRecords)
{
    ScratchFolder folder;
    CfuImage image;
    ASSERT_EQ(ReadOfferFile(image, folder.Write(L"o.bin", MakeOfferFile(5, 0x0F, 0x10003001, 1))), 0);
    EXPECT_EQ(image.bank, 1u);
    EXPECT_EQ(image.OfferTag(), 5);
    ASSERT_EQ(ReadPayloadFile(image, folder.Write(L"p.bin", MakePayloadFile(4, 0x1000))), 0);
    ASSERT_EQ(image.recordCount, 4u);
    // The fourth record starts 3 * 52 = 156 bytes after the first, at 0x109C.
    EXPECT_EQ(image.records[3].address, 0x1000u + 3 * 52);
    EXPECT_EQ(image.records[3].length, 52);
    // The expected byte, 22, depends on both record and position, so data taken from a wrong
    // offset shows up.
    EXPECT_EQ(image.records[3].data[1], 3 * 7 + 1);
    // Read by their length bytes, 58 ones are nine records of 6 bytes (address, length 1, one data
    // byte) with 4 bytes over, too few for a 5-byte header.
    EXPECT_EQ(ReadPayloadFile(image, folder.Write(L"bad.bin", std::vector<uint8_t>(58, 1))), 254);
    // The reader tells a missing file (-1) from an empty one (-2), a difference CfuAddImage does
    // not pass on for an empty offer.
    EXPECT_EQ(ReadOfferFile(image, folder.Path() + L"none.bin"), -1);
    EXPECT_EQ(ReadOfferFile(image, folder.Write(L"empty.bin", std::vector<uint8_t>())), -2);
}

// Records are read by their own length byte: address (u32), length, that many data bytes.
TEST(ImageFiles, PayloadRecordsAreReadByTheirLengthByte)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        bool valid;
        // Expected data length of each record in file order; left empty for files that must be
        // refused.
        std::vector<uint8_t> lengths;
    };
    // The file is 5 + 52 + 5 + 10 = 72 bytes. Without its last byte the second record promises 10
    // data bytes and has 9.
    std::vector<uint8_t> truncatedData = PayloadFileOf({ { 0, 52 }, { 52, 10 } });
    truncatedData.pop_back();
    std::vector<uint8_t> tooLong = PayloadFileOf({ { 0, 52 } });
    // Byte 4 is the first record's length. The byte appended next makes the file exactly 5 + 53
    // long, so only the 52-byte limit can refuse it.
    tooLong[4] = 53;
    tooLong.push_back(0);
    // The 20, 52 and 27 byte records take 25 + 57 + 32 = 114 bytes, which is 2 * 57. A reader that
    // cut the file into fixed 57-byte pieces would find two records there instead of three. A
    // record of length 0 parses here, although CfuAddImage refuses it later.
    const Case cases[] = {
        { "whole records", MakePayloadFile(3), true, { 52, 52, 52 } },
        { "short last record", PayloadFileOf({ { 0, 52 }, { 52, 3 } }), true, { 52, 3 } },
        { "size a multiple of 57, other records", PayloadFileOf({ { 0, 20 }, { 20, 52 }, { 72, 27 } }), true,
          { 20, 52, 27 } },
        { "empty record", PayloadFileOf({ { 0, 0 }, { 0, 4 } }), true, { 0, 4 } },
        { "data cut short", truncatedData, false, {} },
        { "header cut short", std::vector<uint8_t>{ 0, 0, 0, 0 }, false, {} },
        { "more than one packet holds", tooLong, false, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PayloadRecord> records;
        ASSERT_EQ(ParsePayloadRecords(c.file, records), c.valid);
        if (!c.valid)
            continue;
        // Must stop the test on a mismatch, since the loop below indexes c.lengths by the record
        // number.
        ASSERT_EQ(records.size(), c.lengths.size());
        // Offset of the current record's header in the file; its data starts 5 bytes further on.
        // For lengths 20, 52 and 27 it takes the values 0, 25 and 82.
        size_t at = 0;
        for (size_t i = 0; i < records.size(); ++i) {
            EXPECT_EQ(records[i].length, c.lengths[i]);
            EXPECT_EQ(std::vector<uint8_t>(records[i].data, records[i].data + records[i].length),
                      std::vector<uint8_t>(c.file.begin() + static_cast<long>(at + 5),
                                           c.file.begin() + static_cast<long>(at + 5 + c.lengths[i])));
            // The rest of a short record's packet data is zero.
            for (size_t j = c.lengths[i]; j < sizeof(records[i].data); ++j)
                ASSERT_EQ(records[i].data[j], 0);
            at += 5 + c.lengths[i];
        }
    }
}

// Payloads that parse but cannot go out as content packets are refused whole, and the engine says why: the 16-bit
// sequence numbers would repeat, an address relative to the first record would wrap, a record carries no data.
TEST(ImageFiles, PayloadsThatCannotBeSentAreRefused)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> payload;
        const char* problem;   // nullptr: taken
    };
    // 65536 records use the sequence numbers 0 to 65535, and one more would start again at 0.
    // Address 0xCC relative to 0x100 would wrap to 0xFFFFFFCC. A short record is no obstacle as
    // long as it holds some data.
    const Case cases[] = {
        { "65536 records", MakePayloadFile(65536), nullptr },
        { "65537 records", MakePayloadFile(65537), "more than 65536 records, content sequence numbers would repeat" },
        { "address below the first record's", PayloadFileOf({ { 0x100, 52 }, { 0x134, 52 }, { 0xCC, 52 } }),
          "a record lies below the first record's address, content addresses would wrap" },
        { "record of length 0", PayloadFileOf({ { 0, 52 }, { 52, 0 }, { 52, 52 } }), "a record holds no data" },
        { "short last record", PayloadFileOf({ { 0, 52 }, { 52, 7 } }), nullptr },
    };
    ScratchFolder folder;
    const std::wstring offerPath = folder.Write(L"offer.bin", MakeOfferFile(0, 0x0F, 0x10003001, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same payload file while the offer stays valid, so the payload
        // alone decides the result.
        const std::wstring payloadPath = folder.Write(L"payload.bin", c.payload);
        ASSERT_EQ(CfuStartAddImage(), 0);
        EXPECT_EQ(CfuAddImage(offerPath.c_str(), payloadPath.c_str()), c.problem ? 10 : 0);
        ASSERT_EQ(CfuStopAddImage(), 0);
        // The reason is still readable after the list is closed. The last case follows a refused
        // one and expects nullptr, so a payload that is taken must also clear the earlier reason.
        const char* problem = CfuAddImagePayloadProblem();
        EXPECT_STREQ(problem, c.problem);
    }
}

TEST(ImageList, BuildingRules)
{
    ScratchFolder folder;
    std::wstring offer = folder.Write(L"o.bin", MakeOfferFile(0, 0x0F, 1, 0));
    std::wstring payload = folder.Write(L"p.bin", MakePayloadFile(1));

    ASSERT_EQ(CfuStartAddImage(), 0);
    // The refused second start leaves the first list open, as the adds below still succeed.
    EXPECT_EQ(CfuStartAddImage(), 8);
    // The list holds 20 images and does not mind the same pair being added again; the 21st add
    // returns 11.
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(CfuAddImage(offer.c_str(), payload.c_str()), 0);
    EXPECT_EQ(CfuAddImage(offer.c_str(), payload.c_str()), 11);
    EXPECT_TRUE(CfuImageEquals(19, ReadFileBytes(offer), ReadFileBytes(payload)));
    EXPECT_EQ(CfuStopAddImage(), 0);
    // Stopping when no list is open is an error of its own, 9.
    EXPECT_EQ(CfuStopAddImage(), 9);

    // A new list starts empty.
    ASSERT_EQ(CfuStartAddImage(), 0);
    EXPECT_FALSE(CfuImageEquals(0, ReadFileBytes(offer), ReadFileBytes(payload)));
    EXPECT_EQ(CfuStopAddImage(), 0);
}

TEST(DeviceInfoFile, ParsesTheSixLines)
{
    DeviceInfoLines lines = SplitDeviceInfoLines("0x320f\r\n0x5055\r\n0xff0b\r\n0x0104\r\n0x02\r\n1\r\n");
    EXPECT_EQ(lines[0], L"0x320f");
    EXPECT_EQ(lines[5], L"1");
    DeviceInfoValues values = ParseDeviceInfoValues(lines);
    EXPECT_EQ(values.vendorId, 0x320F);
    EXPECT_EQ(values.productId, 0x5055);
    EXPECT_EQ(values.usagePage, 0xFF0B);
    EXPECT_EQ(values.usage, 0x0104);
    EXPECT_EQ(values.reportCapsCheck, 2);
    // The sixth line is not part of DeviceInfoValues and has its own parser.
    EXPECT_EQ(ParseHideWindowFlag(lines[5]), 1);
}

TEST(DeviceInfoFile, NumbersAndDamagedLines)
{
    EXPECT_EQ(ParseDeviceInfoNumber(L"0x0104"), 260u);
    EXPECT_EQ(ParseDeviceInfoNumber(L"260"), 260u);
    // Without the 0x prefix a number is decimal even with a leading zero, so this is 104 and
    // neither octal nor 260.
    EXPECT_EQ(ParseDeviceInfoNumber(L"0104"), 104u);
    EXPECT_EQ(ParseDeviceInfoNumber(L"garbage"), 0u);
    EXPECT_EQ(ParseDeviceInfoNumber(L""), 0u);
    EXPECT_EQ(ParseDeviceInfoNumber(L"0xzz"), 0u);

    // Short file, bare LF line ends, values wider than their fields.
    DeviceInfoLines lines = SplitDeviceInfoLines("0x1320f\n70000\n");
    DeviceInfoValues values = ParseDeviceInfoValues(lines);
    EXPECT_EQ(values.vendorId, 0x320F);
    // Only the low 16 bits are kept: 70000 - 65536 = 4464. In the same way 0x1320f above becomes
    // 0x320F.
    EXPECT_EQ(values.productId, static_cast<uint16_t>(70000));
    EXPECT_EQ(values.usagePage, 0);
    EXPECT_EQ(values.reportCapsCheck, 0);
    // All six entries exist even for a two-line file, so indexing the last one is valid and reads
    // as 0.
    EXPECT_EQ(ParseHideWindowFlag(lines[5]), 0);
}

TEST(DeviceInfoFile, SavedFileHasCrLfLinesInOrder)
{
    std::string bytes = FormatDeviceInfoFile({ L"0x38ee", L"0x0010", L"0xff0b", L"0x0104", L"0x02" }, L"1");
    EXPECT_EQ(bytes, "0x38ee\r\n0x0010\r\n0xff0b\r\n0x0104\r\n0x02\r\n1\r\n");
    // Non-ASCII box text is written in the simplified-Chinese code page.
    std::string chinese = FormatDeviceInfoFile({ L"中", L"", L"", L"", L"" }, L"0");
    EXPECT_EQ(chinese.substr(0, 4), std::string("\xD6\xD0\r\n"));
    EXPECT_EQ(SplitDeviceInfoLines(chinese)[0], L"中");
}

TEST(CfuReports, OfferReportAppliesTheOfferFlags)
{
    std::vector<uint8_t> offer = MakeOfferFile(3, 0x0F, 0x10003001, 0);
    // Byte 1 holds the tag in its low bits and flags in the top two, so it is now 0xC3.
    offer[1] |= 0xC0;   // stored flags are replaced by the engine's
    offer[10] = 0x04;

    // The report is the report ID followed by the offer, so offer byte n lands in report byte n +
    // 1. The offer ends at byte 16, and the rest up to 61 bytes is zero.
    std::vector<uint8_t> report = cfu::BuildOfferReport(offer.data(), 16, 0x00000001, 0x25, 61);
    ASSERT_EQ(report.size(), 61u);
    EXPECT_EQ(report[0], 0x25);
    EXPECT_EQ(report[2], 0x83);   // tag kept, force-ignore-version set, force-reset cleared
    EXPECT_EQ(report[11], 0x00);  // variant flag cleared
    EXPECT_EQ(report[3], 0x0F);
    EXPECT_EQ(report[17], 0);

    // 17 bytes fit the ID and the 16-byte offer exactly. With these flags the stored 0x80 goes and
    // 0x40 stays, turning 0xC3 into 0x43.
    report = cfu::BuildOfferReport(offer.data(), 16, 0x00010100, 0x25, 17);
    ASSERT_EQ(report.size(), 17u);
    EXPECT_EQ(report[2], 0x43);
    EXPECT_EQ(report[11], 0x04);
}

TEST(CfuReports, ContentPacketsCarryFlagsSequenceAndRelativeAddress)
{
    std::vector<uint8_t> file = MakePayloadFile(3, 0x8000);
    std::vector<PayloadRecord> records(3);
    // Works only because PayloadRecord has the file's layout without padding: three records of 57
    // bytes fill the vector exactly.
    memcpy(records.data(), file.data(), file.size());
    records[1].length = 20;   // all 52 data bytes go out whatever the length says

    auto first = cfu::BuildContentPacket(records.data(), 0, 3, 0x20, 61);
    auto middle = cfu::BuildContentPacket(records.data(), 1, 3, 0x20, 61);
    auto last = cfu::BuildContentPacket(records.data(), 2, 3, 0x20, 64);
    EXPECT_EQ(first[0], 0x20);
    EXPECT_EQ(first[1], 0x80);
    EXPECT_EQ(middle[1], 0x00);
    EXPECT_EQ(last[1], 0x40);
    // Packet layout: report ID, flags, length, 16-bit sequence number at 3, 32-bit address at 5,
    // data from 9 to 60. The numbers are little-endian.
    EXPECT_EQ(middle[2], 20);
    EXPECT_EQ(cfu::ReadLe16(&middle[3]), 1);
    // The record lies at 0x8034 and the first one at 0x8000, so 52 is sent.
    EXPECT_EQ(cfu::ReadLe32(&middle[5]), 52u);
    EXPECT_EQ(middle[9 + 51], records[1].data[51]);
    EXPECT_EQ(last.size(), 64u);
    // Data ends at byte 60, so a 64-byte report has zero padding from byte 61.
    EXPECT_EQ(last[61], 0);

    // The one record of a one-record payload is the first and the last block.
    auto single = cfu::BuildContentPacket(records.data(), 0, 1, 0x20, 61);
    EXPECT_EQ(single[1], 0xC0);
}

TEST(FirmwareVersion, SplitsByEngineMode)
{
    const uint32_t word = 0x10003001;   // stored as 01 30 00 10
    FirmwareVersionFields mode1 = DecodeFirmwareVersion(word, 1);
    EXPECT_EQ(mode1.a, 1u);
    EXPECT_EQ(mode1.b, 0u);
    EXPECT_EQ(mode1.c, 3u);
    EXPECT_EQ(mode1.d, 2u);
    FirmwareVersionFields mode2 = DecodeFirmwareVersion(word, 2);
    EXPECT_EQ(mode2.c, 3u);
    EXPECT_EQ(mode2.d, 128u);
    // Mode 3 takes the four bytes from the highest down: 0x10, 0x00, 0x30, 0x01. Field d of the
    // same word is 2, 128 and 1 in modes 1, 2 and 3, so a version means nothing without its mode.
    FirmwareVersionFields mode3 = DecodeFirmwareVersion(word, 3);
    EXPECT_EQ(mode3.a, 16u);
    EXPECT_EQ(mode3.b, 0u);
    EXPECT_EQ(mode3.c, 48u);
    EXPECT_EQ(mode3.d, 1u);
}

}  // namespace
