#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "config/MemoryStream.h"

// Little-endian reader of the table format's values over an in-memory stream. Every read is
// bounds-checked: reading past the end of the stream, or past the limit set for the record body
// being decoded, throws DictFormatException naming the table and the offset.
class BinaryReader {
public:
    explicit BinaryReader(std::unique_ptr<MemoryStream> stream);

    std::int32_t ReadInt32();
    float ReadSingle();
    // An int32 byte count followed by that many bytes of UTF-8.
    std::string ReadString();
    // The same text as a view of the stream's bytes (valid while the bytes are).
    std::string_view ReadStringView();

    // The stream's first byte (null once closed): lets a record body be decoded in one pass
    // after its bounds are known.
    const std::uint8_t* Data() const { return stream_ ? stream_->Data() : nullptr; }
    // The stream's bytes, shared (null once closed).
    std::shared_ptr<const MemoryStream::Bytes> SharedBytes() const {
        return stream_ ? stream_->SharedBytes() : nullptr;
    }

    std::int64_t Position() const;
    void Seek(std::int64_t position);
    std::int64_t Length() const;
    // Bytes left before the end of the stream or the current limit.
    std::int64_t Remaining() const;

    // Reads stop at `end` as if the stream ended there; used to keep a record's decoding inside
    // its body. ClearLimit() lifts it.
    void SetLimit(std::int64_t end);
    void ClearLimit();

    const std::string& Name() const;
    void Close();
    bool IsOpen() const { return stream_ != nullptr; }

    // Throws DictFormatException: "Dict table <name>: <reason> at offset <at>".
    [[noreturn]] void Fail(std::string_view reason, std::int64_t at) const;

private:
    const std::uint8_t* Take(std::int64_t count, std::string_view what);

    std::unique_ptr<MemoryStream> stream_;
    std::string name_;
    std::int64_t limit_ = -1;
};
