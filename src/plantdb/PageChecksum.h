#pragma once

// The checksum a plant database file keeps at the end of every page, and how the file's header
// says that it keeps them.
//
// SQLite leaves a number of bytes at the end of each page unused when the file header asks for
// them (header byte 20, "reserved bytes per page"). A checked plant file reserves 8 and keeps
// there a 64-bit hash of the rest of the page, little-endian. The file also carries an
// application id in its header: either of the two marks makes the file checked, so that one
// damaged header byte can never pass a checked file off as an unchecked one (page 1's own
// checksum then fails instead).
//
// The hash is the same on every platform: the page's bytes are read as little-endian 64-bit words
// whatever the machine's byte order.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace r10::plantdb {

// Bytes reserved at the end of every page of a checked file.
inline constexpr int kChecksumBytes = 8;
// The application id of a checked file's header ("R10C").
inline constexpr std::int32_t kChecksumApplicationId = 0x52313043;
// The length of the database file header at the start of page 1.
inline constexpr std::size_t kFileHeaderBytes = 100;

// A 64-bit hash of `size` bytes: four independent multiply-rotate lanes over 32-byte stripes,
// then the remaining 8-byte words and bytes, then a final mix so that every input bit reaches
// every output bit.
std::uint64_t pageChecksum(const unsigned char* data, std::size_t size);

// Writes the checksum of a page's first `pageSize - kChecksumBytes` bytes into its last ones.
void stampPageChecksum(unsigned char* page, std::size_t pageSize);
// Whether the last bytes of a page hold the checksum of the rest.
bool pageChecksumMatches(const unsigned char* page, std::size_t pageSize);

// What the first kFileHeaderBytes bytes of a database file say.
struct FileHeader {
    bool keepsChecksums = false;
    // The page size the header states; nullopt when it states none SQLite accepts.
    std::optional<std::uint32_t> pageSize;
    // The database's page count, while the change counter and the version that wrote the count
    // agree (else SQLite goes by the file's length).
    std::optional<std::uint32_t> pageCount;
    // The file is in write-ahead-log mode: the log may hold pages the file does not have yet.
    bool writeAheadLog = false;
};
// nullopt when the bytes are no SQLite database header at all.
std::optional<FileHeader> readFileHeader(const unsigned char* header);

} // namespace r10::plantdb
