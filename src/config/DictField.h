#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "config/DictText.h"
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
        static_assert(std::is_same_v<M, std::string> || std::is_same_v<M, DictText>,
                      "record fields are int, float or string");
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

// Decodes a record body of T's field layout straight from its bytes: no virtual call and no
// bounds check per value, and texts are views of the bytes. The body is checked once to hold four bytes per field, and each string
// keeps that reserve for the fields after it, so only strings check their length. Returns the
// bytes the fields took, or -1 when the body does not hold them (the checked reader then says
// exactly what is wrong).
template <typename T>
class DictFieldDecoder {
public:
    static constexpr std::int64_t kFields =
        static_cast<std::int64_t>(std::tuple_size_v<decltype(T::Fields())>);

    static std::int64_t Decode(const std::uint8_t* data, std::int64_t size, T& record) {
        if (size < 4 * kFields) {
            return -1;
        }
        const std::uint8_t* at = data;
        const std::uint8_t* const end = data + size;
        std::int64_t after = kFields;
        bool ok = true;
        std::apply(
            [&](const auto&... field) {
                ((ok = ok && Take(at, end, --after, record, field)), ...);
            },
            T::Fields());
        return ok ? at - data : -1;
    }

private:
    static std::int32_t Int32(const std::uint8_t* b) {
        return static_cast<std::int32_t>(
            static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
            (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24));
    }

    template <typename M>
    static bool Take(const std::uint8_t*& at, const std::uint8_t* end, std::int64_t after,
                     T& record, const DictField<T, M>& field) {
        if constexpr (std::is_same_v<M, int>) {
            record.*field.member = Int32(at);
            at += 4;
        } else if constexpr (std::is_same_v<M, float>) {
            const auto bits = static_cast<std::uint32_t>(Int32(at));
            float value;
            std::memcpy(&value, &bits, sizeof value);
            record.*field.member = value;
            at += 4;
        } else {
            const std::int32_t length = Int32(at);
            at += 4;
            if (length < 0 || length > (end - at) - 4 * after) {
                return false;
            }
            const std::string_view text(reinterpret_cast<const char*>(at),
                                        static_cast<std::size_t>(length));
            if constexpr (std::is_same_v<M, DictText>) {
                record.*field.member = DictText(text);
            } else {
                (record.*field.member).assign(text);
            }
            at += length;
        }
        return true;
    }
};

// Creates an empty record and reads its fields in the order of T::Fields(), every value checked
// against the body's end. Final: a packer may decode this layout with DictFieldDecoder instead.
template <typename T>
class DictRecordReader : public IDictReader<T> {
public:
    std::shared_ptr<T> Read(BinaryReader& reader) final {
        auto record = std::make_shared<T>();
        // The comma fold reads the fields left to right, in file order.
        std::apply([&](const auto&... field) { (ReadField(reader, *record, field), ...); },
                   T::Fields());
        return record;
    }

private:
    template <typename M>
    static void ReadField(BinaryReader& reader, T& record, const DictField<T, M>& field) {
        if constexpr (std::is_same_v<M, DictText>) {
            record.*field.member = DictText(reader.ReadStringView());
        } else {
            record.*field.member = ValueReader::Read<M>(reader);
        }
    }
};
