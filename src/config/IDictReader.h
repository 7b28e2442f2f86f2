#pragma once

#include <memory>

#include "config/BinaryReader.h"

// Decodes one record body, key first, from the reader's current position.
template <typename T>
class IDictReader {
public:
    virtual ~IDictReader() = default;
    virtual std::shared_ptr<T> Read(BinaryReader& reader) = 0;
};
