/*
 * Holds a table's bytes with a bounds-checked read position. Null bytes become an empty buffer, so
 * Data() and Length() never dereference null.
 */
#include "config/MemoryStream.h"

#include "config/DictFormatException.h"

MemoryStream::MemoryStream(std::shared_ptr<const Bytes> bytes, std::string name)
    : bytes_(bytes ? std::move(bytes) : std::make_shared<const Bytes>()), name_(std::move(name)) {}

void MemoryStream::Seek(std::int64_t position) {
    // Length() itself is allowed, meaning the end of the data; a rejected seek leaves position_
    // unchanged.
    if (position < 0 || position > Length()) {
        throw DictFormatException("Dict table " + name_ + ": seek to " + std::to_string(position) +
                                  " outside the file of " + std::to_string(Length()) +
                                  " bytes at offset " + std::to_string(position_));
    }
    position_ = position;
}
