#pragma once
// Icon containers written as a list of records, so a fuzzer that changes a byte changes one entry
// and every length stays right. A record is
//
//     selector (1 byte) | payload length (2 bytes, big-endian) | payload
//
// The selector's low five bits pick the entry type from `icnsRecordTypes`; its top three bits
// pick a start written before the payload (`IcnsPayloadStart`), so a few mutations reach the PNG,
// JPEG 2000 and run-length decoders rather than stopping at their signature checks. A record cut
// short by the end of the input takes what is left.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace fuzzing {

inline constexpr std::array<const char*, 25> icnsRecordTypes{
    "icp4", "icp5", "icp6", "ic07", "ic08", "ic09", "ic10", "ic11", "ic12", "ic13", "ic14", "ic04", "ic05",
    "is32", "il32", "ih32", "it32", "s8mk", "l8mk", "h8mk", "t8mk", "TOC ", "icnV", "name", "info",
};

enum class IcnsPayloadStart : uint8_t {
    none,
    pngSignature,
    jp2Signature,    // the signature box of a JP2 file
    codestreamStart, // the start of codestream and SIZ markers
    argbHeader,      // "ARGB", before the planes of ic04 and ic05
    zeroHeader,      // the four zero bytes before the planes of it32
};

inline std::vector<uint8_t> payloadStart(IcnsPayloadStart start) {
    switch (start) {
    case IcnsPayloadStart::none:
        return {};
    case IcnsPayloadStart::pngSignature:
        return {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    case IcnsPayloadStart::jp2Signature:
        return {0x00, 0x00, 0x00, 0x0C, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A};
    case IcnsPayloadStart::codestreamStart:
        return {0xFF, 0x4F, 0xFF, 0x51};
    case IcnsPayloadStart::argbHeader:
        return {'A', 'R', 'G', 'B'};
    case IcnsPayloadStart::zeroHeader:
        return {0, 0, 0, 0};
    }
    return {};
}

inline void appendBigEndian32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

/// The icns file the records describe, with the container's and every entry's length right.
inline std::vector<uint8_t> icnsFromRecords(std::span<const uint8_t> records) {
    std::vector<uint8_t> body;
    for (std::size_t at = 0; at < records.size();) {
        const uint8_t selector = records[at++];
        std::size_t length = 0;
        for (int i = 0; i < 2 && at < records.size(); ++i)
            length = (length << 8) | records[at++];
        length = std::min(length, records.size() - at);
        const char* type = icnsRecordTypes[(selector & 0x1F) % icnsRecordTypes.size()];
        std::vector<uint8_t> payload = payloadStart(static_cast<IcnsPayloadStart>((selector >> 5) % 6));
        payload.insert(payload.end(), records.begin() + static_cast<std::ptrdiff_t>(at),
                       records.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
        body.insert(body.end(), type, type + 4);
        appendBigEndian32(body, static_cast<uint32_t>(payload.size() + 8));
        body.insert(body.end(), payload.begin(), payload.end());
    }
    std::vector<uint8_t> file{'i', 'c', 'n', 's'};
    appendBigEndian32(file, static_cast<uint32_t>(body.size() + 8));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

/// One record of an entry whose payload is written whole (no start added); payloads past the
/// largest record length are cut.
inline void appendRecord(std::vector<uint8_t>& records, const std::string& type,
                         std::span<const uint8_t> payload) {
    std::size_t index = 0;
    while (index < icnsRecordTypes.size() && type != icnsRecordTypes[index])
        ++index;
    const std::size_t length = std::min<std::size_t>(payload.size(), 0xFFFF);
    records.push_back(static_cast<uint8_t>(index % icnsRecordTypes.size()));
    records.push_back(static_cast<uint8_t>(length >> 8));
    records.push_back(static_cast<uint8_t>(length));
    records.insert(records.end(), payload.begin(), payload.begin() + static_cast<std::ptrdiff_t>(length));
}

} // namespace fuzzing
