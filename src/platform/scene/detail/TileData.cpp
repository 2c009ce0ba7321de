/*
 * Turns the "data" of a tile layer or chunk into one gid per cell. ReadData picks the route from
 * the encoding: csv numbers are range-checked straight into the result, while base64 text goes
 * through Base64Decode, then Inflate or Unzstd when a compression is named, and is finally cut
 * into 32-bit words. The cell count from the caller bounds the decompression buffers and is
 * compared with what was decoded. Faults are reported through the JsonPlace, and the code after a
 * Fail relies on it not returning.
 */
#include "platform/scene/detail/TileData.hpp"

#include <zlib.h>
#include <zstd.h>
#include <zstd_errors.h>

namespace ch::tiled {
namespace {

using namespace jsonread;

// Gathers 6 bits per symbol and emits a byte whenever 8 are waiting. Bits left at the end are
// dropped: "TQ==" gives 19 and 16, so 12 bits, from which comes the byte 0x4D and 4 bits are
// discarded. Older bits may shift out of the top of acc, as they have been emitted already.
std::vector<uint8_t> Base64Decode(const std::string& text, const JsonPlace& s) {
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    std::vector<uint8_t> out;
    out.reserve(text.size() * 3 / 4);
    uint32_t acc = 0;
    int bits = 0;
    bool padding = false;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        if (c == '=') {
            padding = true;
            continue;
        }
        // Padding may be followed by whitespace or more padding, but a symbol after it is an
        // error.
        int v = value(c);
        if (v < 0 || padding) s.Fail("not base64 (unexpected " + Quote(std::string(1, c)) + ")");
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>((acc >> bits) & 0xff));
        }
    }
    return out;
}

// Unpacks in a single call, so the stream has to end within the buffer. A short result is returned
// as it is, and ReadData's count check reports it.
std::vector<uint8_t> Inflate(const std::vector<uint8_t>& in, size_t expected, bool gzip, const JsonPlace& s) {
    z_stream z{};
    if (inflateInit2(&z, gzip ? 16 + MAX_WBITS : MAX_WBITS) != Z_OK) s.Fail("cannot start zlib");
    // One byte of room past the layer's size tells "too much data" from "just enough".
    std::vector<uint8_t> out(expected + 1);
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    int rc = inflate(&z, Z_FINISH);
    // The total is read and the zlib state freed before the result is judged, because the Fail
    // calls below leave the function.
    size_t got = z.total_out;
    inflateEnd(&z);
    if (rc != Z_STREAM_END) {
        // A full buffer means too much data; the same code with room left means that the input
        // stopped early.
        if (rc == Z_BUF_ERROR && got == out.size())
            s.Fail("holds more than the layer's " + std::to_string(expected / 4) + " cells");
        s.Fail(std::string("not valid ") + (gzip ? "gzip" : "zlib") + " data");
    }
    out.resize(got);
    return out;
}

// Same contract as Inflate: one spare byte, and short output is left for ReadData to reject.
std::vector<uint8_t> Unzstd(const std::vector<uint8_t>& in, size_t expected, const JsonPlace& s) {
    std::vector<uint8_t> out(expected + 1);
    size_t got = ZSTD_decompress(out.data(), out.size(), in.data(), in.size());
    if (ZSTD_isError(got)) {
        if (ZSTD_getErrorCode(got) == ZSTD_error_dstSize_tooSmall)
            s.Fail("holds more than the layer's " + std::to_string(expected / 4) + " cells");
        s.Fail(std::string("not valid zstd data (") + ZSTD_getErrorName(got) + ")");
    }
    out.resize(got);
    return out;
}

}  // namespace

std::vector<uint32_t> ReadData(const json& holder, const std::string& encoding, const std::string& compression,
                               size_t count, const JsonPlace& s) {
    const json& data = Need(holder, "data", s);
    JsonPlace ds = s.At("data");
    auto wrongCount = [&](size_t got) {
        ds.Fail("holds " + std::to_string(got) + " cells, expected " + std::to_string(count));
    };
    std::vector<uint32_t> gids;
    if (encoding == "csv") {
        if (!data.is_array()) ds.Fail("expected an array of gids, got " + DescribeJson(data));
        if (!compression.empty()) s.At("compression").Fail("csv data cannot be compressed");
        // Compared before the reserve, so the array's own length cannot set the allocation.
        if (data.size() != count) wrongCount(data.size());
        gids.reserve(data.size());
        for (size_t i = 0; i < data.size(); ++i)
            gids.push_back(static_cast<uint32_t>(AsInt(data[i], ds.At("cell " + std::to_string(i)), 0, 0xffffffffLL)));
    } else if (encoding == "base64") {
        std::vector<uint8_t> bytes = Base64Decode(AsString(data, ds), ds);
        if (compression == "zlib" || compression == "gzip") {
            bytes = Inflate(bytes, count * 4, compression == "gzip", ds);
        } else if (compression == "zstd") {
            bytes = Unzstd(bytes, count * 4, ds);
        } else if (!compression.empty()) {
            s.At("compression").Fail("unknown compression " + Quote(compression));
        }
        if (bytes.size() % 4 != 0) ds.Fail("decodes to " + std::to_string(bytes.size()) + " bytes, not whole gids");
        if (bytes.size() / 4 != count) wrongCount(bytes.size() / 4);
        gids.resize(bytes.size() / 4);
        // Gids are stored low byte first: the bytes 05 00 00 80 become 0x80000005, tile 5 with the
        // horizontal flip bit.
        for (size_t i = 0; i < gids.size(); ++i)
            gids[i] = uint32_t(bytes[4 * i]) | uint32_t(bytes[4 * i + 1]) << 8 | uint32_t(bytes[4 * i + 2]) << 16 |
                      uint32_t(bytes[4 * i + 3]) << 24;
    } else {
        s.At("encoding").Fail("unknown encoding " + Quote(encoding));
    }
    return gids;
}

}  // namespace ch::tiled
