#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "config/BinaryReader.h"

// Reader of one kind of value of the table format.
template <typename V>
class IValueReader {
public:
    virtual ~IValueReader() = default;
    virtual V Read(BinaryReader& reader) const = 0;
};

// The shared readers for int, float and string values.
class ValueReader {
public:
    // The reader matching V, or null for any other type.
    template <typename V>
    static const IValueReader<V>* GetReader();

    template <typename V>
    static V Read(BinaryReader& reader) {
        const IValueReader<V>* valueReader = GetReader<V>();
        static_assert(
            std::is_same_v<V, int> || std::is_same_v<V, float> || std::is_same_v<V, std::string>,
            "tables hold int, float and string values");
        return valueReader->Read(reader);
    }

    // An int32 element count followed by that many values. A negative count, or one that the
    // bytes left cannot hold, throws DictFormatException before anything is allocated.
    template <typename V>
    static std::vector<V> ReadArray(BinaryReader& reader) {
        const std::int64_t at = reader.Position();
        const std::int32_t count = reader.ReadInt32();
        // Each element takes at least four bytes (an int, a float or a string's count).
        if (count < 0 || static_cast<std::int64_t>(count) * 4 > reader.Remaining()) {
            reader.Fail("array count " + std::to_string(count) + " does not fit in the " +
                            std::to_string(reader.Remaining()) + " bytes left",
                        at);
        }
        std::vector<V> values;
        values.reserve(static_cast<std::size_t>(count));
        for (std::int32_t i = 0; i < count; ++i) {
            values.push_back(Read<V>(reader));
        }
        return values;
    }

private:
    struct IntReader;
    struct FloatReader;
    struct StringReader;
    static const IValueReader<int>* IntInstance();
    static const IValueReader<float>* FloatInstance();
    static const IValueReader<std::string>* StringInstance();
};

template <typename V>
const IValueReader<V>* ValueReader::GetReader() {
    if constexpr (std::is_same_v<V, int>) {
        return IntInstance();
    } else if constexpr (std::is_same_v<V, float>) {
        return FloatInstance();
    } else if constexpr (std::is_same_v<V, std::string>) {
        return StringInstance();
    } else {
        return nullptr;
    }
}
