#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "config/IDictReader.h"
#include "config/ValueReader.h"

// A record type describes its fields once, in file order, through a static `Fields()` that
// returns a tuple of DictField; the runtime reader and the table compiler both follow it, so the
// two can never disagree on the layout.
template <typename T, typename M>
struct DictField {
    std::string_view name;
    M T::*member;
    // The compiler rejects two rows with the same value in this column.
    bool unique = false;
};

template <typename T, typename M>
constexpr DictField<T, M> Field(std::string_view name, M T::*member, bool unique = false) {
    return DictField<T, M>{name, member, unique};
}

enum class DictFieldType { Int, Float, String };

struct DictFieldInfo {
    std::string_view name;
    DictFieldType type;
    bool unique;
};

template <typename M>
constexpr DictFieldType DictFieldTypeOf() {
    if constexpr (std::is_same_v<M, int>) {
        return DictFieldType::Int;
    } else if constexpr (std::is_same_v<M, float>) {
        return DictFieldType::Float;
    } else {
        static_assert(std::is_same_v<M, std::string>, "record fields are int, float or string");
        return DictFieldType::String;
    }
}

// The fields of record type T in file order; the first is the key.
template <typename T>
std::vector<DictFieldInfo> DictSchema() {
    std::vector<DictFieldInfo> schema;
    std::apply(
        [&](const auto&... field) {
            (schema.push_back(DictFieldInfo{
                 field.name,
                 DictFieldTypeOf<std::remove_cvref_t<decltype(std::declval<T>().*field.member)>>(),
                 field.unique}),
             ...);
        },
        T::Fields());
    return schema;
}

// Creates an empty record and reads its fields in the order of T::Fields().
template <typename T>
class DictRecordReader : public IDictReader<T> {
public:
    std::shared_ptr<T> Read(BinaryReader& reader) override {
        auto record = std::make_shared<T>();
        // The comma fold reads the fields left to right, in file order.
        std::apply([&](const auto&... field) { (ReadField(reader, *record, field), ...); },
                   T::Fields());
        return record;
    }

private:
    template <typename M>
    static void ReadField(BinaryReader& reader, T& record, const DictField<T, M>& field) {
        record.*field.member = ValueReader::Read<M>(reader);
    }
};
