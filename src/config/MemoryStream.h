#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The bytes of one table file held in memory, with a read position. The bytes are shared with
// the registry's raw file list, so a packer keeps them alive without copying.
class MemoryStream {
public:
    using Bytes = std::vector<std::uint8_t>;

    // `name` is the table's name, used in error texts.
    MemoryStream(std::shared_ptr<const Bytes> bytes, std::string name);

    const std::uint8_t* Data() const { return bytes_->data(); }
    const std::shared_ptr<const Bytes>& SharedBytes() const { return bytes_; }
    std::int64_t Length() const { return static_cast<std::int64_t>(bytes_->size()); }
    std::int64_t Position() const { return position_; }
    // Positions outside 0..Length() throw DictFormatException.
    void Seek(std::int64_t position);
    const std::string& Name() const { return name_; }

private:
    std::shared_ptr<const Bytes> bytes_;
    std::string name_;
    std::int64_t position_ = 0;
};
