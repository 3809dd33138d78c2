// Firmware images: the offer file (16 bytes) and the payload file (records of address, length byte and that many
// data bytes), read whole, and the engine's list of images to offer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#pragma pack(push, 1)
// One record of a payload, as a content packet carries it. In the file a record takes 5 + length bytes
// (address u32 LE, length, data); here the data after `length` is zero.
struct PayloadRecord {
    uint32_t address;
    uint8_t length;        // data length, at most 52 (what one content packet holds)
    uint8_t data[52];
};
#pragma pack(pop)
static_assert(sizeof(PayloadRecord) == 57, "payload record layout");

// Cuts a payload file into its records. False when a record runs past the end of the file or says it holds
// more than 52 bytes.
bool ParsePayloadRecords(const std::vector<uint8_t>& file, std::vector<PayloadRecord>& records);

// Why a payload that parses cannot be sent: content packets number their records with 16 bits and give each
// address relative to the first record's, and a record must carry data.
enum class PayloadProblem { None, TooManyRecords, AddressWraps, EmptyRecord };
constexpr size_t kMaxPayloadRecords = 65536;
PayloadProblem CheckPayloadRecords(const std::vector<PayloadRecord>& records);
// The problem as the log says it; nullptr for none.
const char* PayloadProblemText(PayloadProblem problem);

constexpr uint32_t kOfferFileSize = 16;
constexpr uint32_t kMaxCfuImages = 20;

// Reads a whole file in byte mode.
class BinaryFileReader {
public:
    // 0 on success; -1 when the file cannot be opened, -2 when it is empty, -3 when it cannot be read whole.
    int ReadAll(const std::wstring& path);
    uint32_t Size() const { return static_cast<uint32_t>(m_bytes.size()); }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

// One offer and payload pair.
struct CfuImage {
    uint32_t bank = 0;                   // bits 4-5 of offer byte 12
    uint32_t offerLength = 0;            // always 16 once read
    std::vector<uint8_t> offer;
    uint32_t recordCount = 0;
    std::vector<PayloadRecord> records;

    // The tag that the device's acceptance is remembered by: bits 0-3 of offer byte 1.
    int OfferTag() const { return offer.size() > 1 ? (offer[1] & 0x0F) : 0; }
};

// 0, the reader's code, or -1 when the file is not 16 bytes.
int ReadOfferFile(CfuImage& image, const std::wstring& path);
// 0, the reader's code, 254 when the file is not a sequence of whole records, or 253 when its records cannot be
// sent (*problem says why).
int ReadPayloadFile(CfuImage& image, const std::wstring& path, PayloadProblem* problem = nullptr);

class CfuImageList {
public:
    // Codes of CfuStartAddImage, CfuAddImage and CfuStopAddImage.
    int StartAdding();
    int AddImage(const std::wstring& offerPath, const std::wstring& payloadPath);
    int StopAdding();

    uint32_t Count() const { return static_cast<uint32_t>(m_images.size()); }
    const CfuImage& At(uint32_t index) const { return *m_images.at(index); }
    // Whether the image at index holds exactly these offer and payload file bytes.
    bool ImageEquals(uint32_t index, const std::vector<uint8_t>& offerFile, const std::vector<uint8_t>& payloadFile) const;
    // Why the last AddImage refused its payload file (None when it did not).
    PayloadProblem LastPayloadProblem() const { return m_lastPayloadProblem; }

private:
    bool m_building = false;
    PayloadProblem m_lastPayloadProblem = PayloadProblem::None;
    std::vector<std::unique_ptr<CfuImage>> m_images;
};
