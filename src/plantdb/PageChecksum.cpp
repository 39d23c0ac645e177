/*
 * Computes a 64-bit checksum of a page and keeps it in the page's last bytes, and reads from a
 * database file's header what is needed to handle its pages. Stamping and matching both run
 * pageChecksum over the body, which is everything before the stored value, so the two must agree
 * on that boundary. Words are read and written in little-endian order, so a stamped page can be
 * checked on any machine. Changing a constant or a step invalidates checksums already stored.
 */
#include "plantdb/PageChecksum.h"

#include <bit>
#include <cstring>

namespace r10::plantdb {
namespace {

// Odd 64-bit constants with well-spread bits (multiplication by them is a bijection).
constexpr std::uint64_t kMultiplier1 = 0x9E3779B185EBCA87ULL;
constexpr std::uint64_t kMultiplier2 = 0xC2B2AE3D27D4EB4FULL;
constexpr std::uint64_t kMultiplier3 = 0x165667B19E3779F9ULL;
constexpr std::uint64_t kMultiplier4 = 0x85EBCA77C2B2AE63ULL;
constexpr std::uint64_t kMultiplier5 = 0x27D4EB2F165667C5ULL;

// The count must be from 1 to 63; with 0 the right shift would be by 64, which is undefined.
constexpr std::uint64_t rotateLeft(std::uint64_t value, int bits) {
    return (value << bits) | (value >> (64 - bits));
}

// Little-endian on every machine.
std::uint64_t word(const unsigned char* bytes) {
    std::uint64_t value = 0;
    // Copying works at any alignment, where a cast pointer might not.
    std::memcpy(&value, bytes, sizeof value);
    if constexpr (std::endian::native == std::endian::big) {
        std::uint64_t swapped = 0;
        for (int i = 0; i < 8; ++i)
            swapped = (swapped << 8) | ((value >> (8 * i)) & 0xff);
        value = swapped;
    }
    return value;
}

constexpr std::uint64_t lane(std::uint64_t accumulator, std::uint64_t input) {
    return rotateLeft(accumulator + input * kMultiplier2, 31) * kMultiplier1;
}

constexpr std::uint64_t fold(std::uint64_t hash, std::uint64_t accumulator) {
    return (hash ^ lane(0, accumulator)) * kMultiplier1 + kMultiplier4;
}

// The counterpart of word: the lowest byte goes first.
void storeWord(unsigned char* bytes, std::uint64_t value) {
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<unsigned char>(value >> (8 * i));
}

std::uint32_t bigEndian32(const unsigned char* bytes) {
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
           std::uint32_t{bytes[2]} << 8 | bytes[3];
}

} // namespace

std::uint64_t pageChecksum(const unsigned char* data, std::size_t size) {
    const unsigned char* at = data;
    const unsigned char* const end = data + size;
    std::uint64_t hash = 0;
    if (size >= 32) {
        std::uint64_t a = kMultiplier1 + kMultiplier2;
        std::uint64_t b = kMultiplier2;
        std::uint64_t c = 0;
        std::uint64_t d = 0 - kMultiplier1;
        // Four independent lanes take 32 bytes a round. Of 44 bytes, one round takes 32, the word
        // loop 8 and the byte loop the last 4.
        for (; end - at >= 32; at += 32) {
            a = lane(a, word(at));
            b = lane(b, word(at + 8));
            c = lane(c, word(at + 16));
            d = lane(d, word(at + 24));
        }
        hash = rotateLeft(a, 1) + rotateLeft(b, 7) + rotateLeft(c, 12) + rotateLeft(d, 18);
        hash = fold(fold(fold(fold(hash, a), b), c), d);
    } else {
        hash = kMultiplier5;
    }
    // The length is mixed in, so it affects the result along with the content.
    hash += size;
    for (; end - at >= 8; at += 8)
        hash = rotateLeft(hash ^ lane(0, word(at)), 27) * kMultiplier1 + kMultiplier4;
    for (; at < end; ++at)
        hash = rotateLeft(hash ^ (*at * kMultiplier5), 11) * kMultiplier1;
    // Shifting and multiplying spread the last input bytes over the whole result.
    hash ^= hash >> 33;
    hash *= kMultiplier2;
    hash ^= hash >> 29;
    hash *= kMultiplier3;
    hash ^= hash >> 32;
    return hash;
}

// Must be the last change to a page before it is written. pageSize must be at least
// kChecksumBytes, or the subtraction wraps around.
void stampPageChecksum(unsigned char* page, std::size_t pageSize) {
    const std::size_t body = pageSize - kChecksumBytes;
    storeWord(page + body, pageChecksum(page, body));
}

bool pageChecksumMatches(const unsigned char* page, std::size_t pageSize) {
    const std::size_t body = pageSize - kChecksumBytes;
    return word(page + body) == pageChecksum(page, body);
}

// The caller must supply at least 96 bytes, since the fields read reach byte 95.
std::optional<FileHeader> readFileHeader(const unsigned char* header) {
    static constexpr char kMagic[] = "SQLite format 3";
    // The size includes the terminating zero, which is part of the 16-byte signature.
    if (std::memcmp(header, kMagic, sizeof kMagic) != 0)
        return std::nullopt;
    FileHeader marks;
    // Bytes 16..17, big-endian; 1 stands for 65536. A power of two from 512 up.
    std::uint32_t size = std::uint32_t{header[16]} << 8 | header[17];
    if (size == 1)
        size = 65536;
    // A power of two shares no bit with its predecessor: 4096 & 4095 is 0, 1000 & 999 is 992.
    // Otherwise pageSize keeps its initial value.
    if (size >= 512 && size <= 65536 && (size & (size - 1)) == 0)
        marks.pageSize = size;
    const bool reservesChecksum = header[20] == kChecksumBytes;
    const bool carriesMark =
        bigEndian32(header + 68) == static_cast<std::uint32_t>(kChecksumApplicationId);
    // Either sign is enough on its own.
    marks.keepsChecksums = reservesChecksum || carriesMark;
    // Change counter at 24..27, page count at 28..31, the version that wrote them at 92..95.
    if (bigEndian32(header + 24) == bigEndian32(header + 92))
        marks.pageCount = bigEndian32(header + 28);
    // Bytes 18 and 19 are the write and read format versions, where 2 means write-ahead logging.
    marks.writeAheadLog = header[18] == 2 || header[19] == 2;
    return marks;
}

} // namespace r10::plantdb
