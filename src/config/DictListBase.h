#pragma once

#include <any>
#include <memory>

// A registered table, whatever its record type.
class DictListBase {
public:
    virtual ~DictListBase() = default;

    // The record under `key`, or null when absent. A key of the wrong type throws
    // InvalidCastException.
    virtual std::shared_ptr<const void> Get(const std::any& key) = 0;
    // Releases the file reader; records decoded so far stay readable.
    virtual void Close() = 0;
};
