/*
 * Decodes little-endian ints, floats and length-prefixed strings from a stream the reader owns.
 * The typed reads go through Take, which checks the count against Remaining, then moves the
 * position on, and failures there end in Fail. The table's name is kept apart from the stream, so
 * errors can still name it after Close.
 */
#include "config/BinaryReader.h"

#include <cstring>
#include <stdexcept>

#include "config/DictFormatException.h"

// `name_` is declared after `stream_`, so it reads the member; the parameter has already been
// moved from.
BinaryReader::BinaryReader(std::unique_ptr<MemoryStream> stream)
    : stream_(std::move(stream)), name_(stream_ ? stream_->Name() : std::string()) {
    if (!stream_) {
        throw std::invalid_argument("BinaryReader needs a stream");
    }
}

void BinaryReader::Fail(std::string_view reason, std::int64_t at) const {
    throw DictFormatException("Dict table " + name_ + ": " + std::string(reason) + " at offset " +
                              std::to_string(at));
}

std::int64_t BinaryReader::Position() const {
    return stream_ ? stream_->Position() : 0;
}

void BinaryReader::Seek(std::int64_t position) {
    if (!stream_) {
        Fail("seek on a closed reader", position);
    }
    stream_->Seek(position);
}

std::int64_t BinaryReader::Length() const {
    return stream_ ? stream_->Length() : 0;
}

std::int64_t BinaryReader::Remaining() const {
    if (!stream_) {
        return 0;
    }
    // A negative limit means none is set, so the stream's own length bounds the read.
    const std::int64_t end = limit_ >= 0 ? limit_ : stream_->Length();
    return end > stream_->Position() ? end - stream_->Position() : 0;
}

void BinaryReader::SetLimit(std::int64_t end) {
    limit_ = end;
}

void BinaryReader::ClearLimit() {
    limit_ = -1;
}

const std::string& BinaryReader::Name() const {
    return name_;
}

void BinaryReader::Close() {
    stream_.reset();
}

const std::uint8_t* BinaryReader::Take(std::int64_t count, std::string_view what) {
    if (!stream_) {
        Fail(std::string("read of ") + std::string(what) + " on a closed reader", 0);
    }
    const std::int64_t at = stream_->Position();
    if (count > Remaining()) {
        // Only picks the word in the message: "record" when the limit cuts the stream short,
        // "file" otherwise.
        const bool bodyEnds = limit_ >= 0 && limit_ < stream_->Length();
        Fail(std::string(what) + " needs " + std::to_string(count) + " bytes but only " +
                 std::to_string(Remaining()) + " are left in the " + (bodyEnds ? "record" : "file"),
             at);
    }
    const std::uint8_t* data = stream_->Data() + at;
    stream_->Seek(at + count);
    return data;
}

std::int32_t BinaryReader::ReadInt32() {
    const std::uint8_t* b = Take(4, "an int");
    // Built by shifts, so the host's byte order does not matter: bytes 2C 01 00 00 give 44 + 256 =
    // 300.
    const std::uint32_t value =
        static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
        (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    return static_cast<std::int32_t>(value);
}

float BinaryReader::ReadSingle() {
    const std::uint8_t* b = Take(4, "a float");
    const std::uint32_t bits =
        static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
        (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    float value;
    // Copying the bits avoids an aliasing violation; 0x3F800000 becomes 1.0.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::string BinaryReader::ReadString() {
    return std::string(ReadStringView());
}

std::string_view BinaryReader::ReadStringView() {
    const std::int64_t at = Position();
    const std::int32_t length = ReadInt32();
    if (length < 0) {
        Fail("negative string length " + std::to_string(length), at);
    }
    // Checked before Take so that the error points at the length prefix: with the prefix at offset
    // 10, Take would report 14.
    if (length > Remaining()) {
        Fail("string length " + std::to_string(length) + " runs past the end (" +
                 std::to_string(Remaining()) + " bytes left)",
             at);
    }
    const std::uint8_t* data = Take(length, "a string");
    return std::string_view(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
}
