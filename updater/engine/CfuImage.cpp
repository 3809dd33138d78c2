/*
 * Loads firmware images from disk and keeps the list of those to offer. AddImage reads an offer
 * file and a payload file through BinaryFileReader, cuts the payload into records, checks that
 * they can be sent, and appends the image only when all of that worked. ImageEquals runs the same
 * parser over given bytes to compare them with a stored image.
 */
#include "engine/CfuImage.h"

#include <cstdio>
#include <cstring>

int BinaryFileReader::ReadAll(const std::wstring& path)
{
    m_bytes.clear();
    FILE* file = _wfopen(path.c_str(), L"rb");
    if (!file)
        return -1;
    // Stays negative when the seek fails, so that case ends in -3 below, as a failing ftell does.
    long size = -1;
    if (fseek(file, 0, SEEK_END) == 0)
        size = ftell(file);
    if (size == 0) {
        fclose(file);
        return -2;
    }
    if (size < 0 || fseek(file, 0, SEEK_SET) != 0) {
        fclose(file);
        return -3;
    }
    m_bytes.resize(static_cast<size_t>(size));
    size_t read = fread(m_bytes.data(), 1, m_bytes.size(), file);
    fclose(file);
    if (read != m_bytes.size()) {
        // A partial read is dropped, so Size and Bytes never expose half a file.
        m_bytes.clear();
        return -3;
    }
    return 0;
}

int ReadOfferFile(CfuImage& image, const std::wstring& path)
{
    BinaryFileReader reader;
    int result = reader.ReadAll(path);
    if (result != 0)
        return result;
    if (reader.Size() != kOfferFileSize)
        return -1;
    image.offerLength = reader.Size();
    image.offer = reader.Bytes();
    // The size check above guarantees that byte 12 exists. A byte of 0x72 gives 7 & 3 = bank 3.
    image.bank = (image.offer[12] >> 4) & 0x03;
    return 0;
}

// The bytes 00 10 00 00 02 AA BB make one record at address 0x1000 with two data bytes, moving
// `at` from 0 to 5 to 7. On false, the records cut so far remain in the vector.
bool ParsePayloadRecords(const std::vector<uint8_t>& file, std::vector<PayloadRecord>& records)
{
    constexpr size_t kHeader = 5;   // address and length byte
    records.clear();
    size_t at = 0;
    while (at < file.size()) {
        if (file.size() - at < kHeader)
            return false;
        // Zeroed so that the data bytes past the length are zero.
        PayloadRecord record{};
        record.address = static_cast<uint32_t>(file[at]) | (static_cast<uint32_t>(file[at + 1]) << 8) |
                         (static_cast<uint32_t>(file[at + 2]) << 16) | (static_cast<uint32_t>(file[at + 3]) << 24);
        record.length = file[at + 4];
        at += kHeader;
        // The first test keeps the copy inside the 52-byte array, the second inside the file. The
        // subtraction cannot wrap, because the header check left `at` no larger than the file
        // size.
        if (record.length > sizeof(record.data) || file.size() - at < record.length)
            return false;
        std::memcpy(record.data, &file[at], record.length);
        at += record.length;
        records.push_back(record);
    }
    return true;
}

PayloadProblem CheckPayloadRecords(const std::vector<PayloadRecord>& records)
{
    // Exactly 65536 records still pass: they are numbered 0 to 65535, which 16 bits hold.
    if (records.size() > kMaxPayloadRecords)
        return PayloadProblem::TooManyRecords;
    for (const PayloadRecord& record : records) {
        if (record.length == 0)
            return PayloadProblem::EmptyRecord;
        // Compared with the first record, not the previous one, so records need not be sorted:
        // after a first address of 0x2000, 0x3000 followed by 0x2800 passes, while 0x1FFF fails.
        if (record.address < records.front().address)
            return PayloadProblem::AddressWraps;
    }
    return PayloadProblem::None;
}

const char* PayloadProblemText(PayloadProblem problem)
{
    switch (problem) {
    case PayloadProblem::TooManyRecords:
        return "more than 65536 records, content sequence numbers would repeat";
    case PayloadProblem::AddressWraps:
        return "a record lies below the first record's address, content addresses would wrap";
    case PayloadProblem::EmptyRecord:
        return "a record holds no data";
    case PayloadProblem::None:
        break;
    }
    return nullptr;
}

// The image is changed only when every check passed. *problem is written only once the file has
// parsed, so the caller must preset it.
int ReadPayloadFile(CfuImage& image, const std::wstring& path, PayloadProblem* problem)
{
    BinaryFileReader reader;
    int result = reader.ReadAll(path);
    if (result != 0)
        return result;
    std::vector<PayloadRecord> records;
    if (!ParsePayloadRecords(reader.Bytes(), records))
        return 254;
    const PayloadProblem found = CheckPayloadRecords(records);
    if (problem)
        *problem = found;
    if (found != PayloadProblem::None)
        return 253;
    image.records = std::move(records);
    // Counted from the image's own vector, since the local one has been moved from.
    image.recordCount = static_cast<uint32_t>(image.records.size());
    return 0;
}

int CfuImageList::StartAdding()
{
    // A second start leaves the list being built as it is.
    if (m_building)
        return 8;
    m_images.clear();
    m_building = true;
    return 0;
}

int CfuImageList::AddImage(const std::wstring& offerPath, const std::wstring& payloadPath)
{
    if (m_images.size() >= kMaxCfuImages)
        return 11;
    // Reset first, because a failing offer file or an unreadable payload never reaches the record
    // check, and an older reason would remain.
    m_lastPayloadProblem = PayloadProblem::None;
    auto image = std::make_unique<CfuImage>();
    if (ReadOfferFile(*image, offerPath) != 0 || image->offerLength != kOfferFileSize ||
        ReadPayloadFile(*image, payloadPath, &m_lastPayloadProblem) != 0)
        return 10;
    m_images.push_back(std::move(image));
    return 0;
}

int CfuImageList::StopAdding()
{
    if (!m_building)
        return 9;
    // The images stay in the list for the update; only the next StartAdding clears them.
    m_building = false;
    return 0;
}

bool CfuImageList::ImageEquals(uint32_t index, const std::vector<uint8_t>& offerFile,
                               const std::vector<uint8_t>& payloadFile) const
{
    if (index >= m_images.size())
        return false;
    const CfuImage& image = *m_images[index];
    if (image.offer != offerFile)
        return false;
    std::vector<PayloadRecord> records;
    // Equal counts make the index into image.records valid in the loop below.
    if (!ParsePayloadRecords(payloadFile, records) || records.size() != image.records.size())
        return false;
    for (size_t i = 0; i < records.size(); ++i) {
        const PayloadRecord& a = records[i];
        const PayloadRecord& b = image.records[i];
        // Lengths are compared before the data, so memcmp covers just the bytes both records hold.
        if (a.address != b.address || a.length != b.length || std::memcmp(a.data, b.data, a.length) != 0)
            return false;
    }
    return true;
}
