#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "config/BinaryReader.h"
#include "config/DictFormatException.h"
#include "config/DictList.h"
#include "config/IDictReader.h"
#include "config/InvalidCastException.h"
#include "config/MemoryStream.h"
#include "config/ValueReader.h"

#include "platform/engine/Debug.h"

// Indexes one table file and decodes its records lazily, by key or by position. A record is
// decoded at most once; later reads return the same object. Key lookup scans the keys in file
// order, so with duplicate keys the first record wins.
template <typename K, typename T>
class DictPacker : public DictList<T> {
public:
    using Record = std::shared_ptr<const T>;

    // Keys in file order.
    std::vector<K> idList;
    // Stream position of each record's body (its key).
    std::vector<std::int64_t> offset;
    // Decoded records, null until first read.
    std::vector<Record> valueList;

    // Indexes the file: reads the count, then each record's length and key. Bodies are not
    // decoded. A count or length that the file cannot hold, or bytes after the last record,
    // throw DictFormatException (after logging it) and leave the packer empty.
    virtual void SetStream(std::unique_ptr<MemoryStream> stream);

    Record Get(const K& id) { return ReadAt(Find(id)); }
    std::shared_ptr<const void> Get(const std::any& key) override;

    // -1 yields null. A body that does not decode to exactly its length logs and throws
    // DictFormatException; the record stays undecoded.
    Record ReadAt(int index) override;

    int Count() const override { return static_cast<int>(idList.size()); }
    bool Contains(const T& item) const override { return Find(GetKey(item)) >= 0; }
    int IndexOf(const T& item) const override { return Find(GetKey(item)); }

    void Close() override { binaryReader.reset(); }

    // The table's name as given by its stream; empty before SetStream.
    const std::string& Name() const { return name_; }

protected:
    virtual std::unique_ptr<IDictReader<T>> GetReader() = 0;
    virtual K GetKey(const T& record) const = 0;

    std::unique_ptr<BinaryReader> binaryReader;
    std::unique_ptr<IDictReader<T>> reader;

private:
    int Find(const K& id) const {
        for (std::size_t i = 0; i < idList.size(); ++i) {
            if (idList[i] == id) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    std::string name_;
    // End of each record's body; decoding never reads beyond it.
    std::vector<std::int64_t> ends_;
};

template <typename K, typename T>
void DictPacker<K, T>::SetStream(std::unique_ptr<MemoryStream> stream) {
    Close();
    idList.clear();
    offset.clear();
    valueList.clear();
    ends_.clear();
    name_ = stream->Name();
    binaryReader = std::make_unique<BinaryReader>(std::move(stream));
    reader = GetReader();
    BinaryReader& in = *binaryReader;
    try {
        const std::int64_t countAt = in.Position();
        const std::int32_t count = in.ReadInt32();
        // Every record needs at least its length and a four-byte key (an int or a string count).
        constexpr std::int64_t kMinRecord = 8;
        if (count < 0) {
            in.Fail("negative record count " + std::to_string(count), countAt);
        }
        if (static_cast<std::int64_t>(count) * kMinRecord > in.Remaining()) {
            in.Fail("record count " + std::to_string(count) + " needs at least " +
                        std::to_string(static_cast<std::int64_t>(count) * kMinRecord) +
                        " bytes but only " + std::to_string(in.Remaining()) + " are left",
                    countAt);
        }
        const auto n = static_cast<std::size_t>(count);
        idList.reserve(n);
        offset.reserve(n);
        ends_.reserve(n);
        for (std::int32_t i = 0; i < count; ++i) {
            const std::int64_t lengthAt = in.Position();
            const std::int32_t length = in.ReadInt32();
            if (length < 4) {
                in.Fail("record " + std::to_string(i) + " has length " + std::to_string(length) +
                            ", too short for its key",
                        lengthAt);
            }
            if (length > in.Remaining()) {
                in.Fail("record " + std::to_string(i) + " of length " + std::to_string(length) +
                            " runs past the end of the file (" + std::to_string(in.Remaining()) +
                            " bytes left)",
                        lengthAt);
            }
            const std::int64_t p = in.Position();
            in.SetLimit(p + length);
            K key = ValueReader::Read<K>(in);
            in.ClearLimit();
            idList.push_back(std::move(key));
            offset.push_back(p);
            ends_.push_back(p + length);
            in.Seek(p + length);
        }
        // Bytes after the last record mean the count is short (records would go unseen, with no
        // other sign) or the file carries junk; both say the file is not what was compiled.
        if (in.Remaining() > 0) {
            in.Fail(std::to_string(in.Remaining()) + " bytes follow the last of the " +
                        std::to_string(count) + " records the file counts",
                    in.Position());
        }
        valueList.resize(n);
    } catch (const std::exception& error) {
        platform::engine::Debug::LogError(error.what());
        idList.clear();
        offset.clear();
        valueList.clear();
        ends_.clear();
        Close();
        throw;
    }
}

template <typename K, typename T>
std::shared_ptr<const void> DictPacker<K, T>::Get(const std::any& key) {
    if (const K* typed = std::any_cast<K>(&key)) {
        return Get(*typed);
    }
    if constexpr (std::is_same_v<K, std::string>) {
        if (const auto* view = std::any_cast<std::string_view>(&key)) {
            return Get(std::string(*view));
        }
        if (const auto* text = std::any_cast<const char*>(&key)) {
            return Get(std::string(*text));
        }
    }
    throw InvalidCastException();
}

template <typename K, typename T>
typename DictPacker<K, T>::Record DictPacker<K, T>::ReadAt(int index) {
    if (index == -1) {
        return nullptr;
    }
    if (index < 0 || index >= Count()) {
        throw std::out_of_range("Dict table " + name_ + ": index " + std::to_string(index) +
                                " is outside 0.." + std::to_string(Count() - 1));
    }
    const auto i = static_cast<std::size_t>(index);
    if (valueList[i]) {
        return valueList[i];
    }
    if (!binaryReader) {
        throw std::logic_error("Dict table " + name_ + ": record " + std::to_string(index) +
                               " read after the table was closed");
    }
    binaryReader->Seek(offset[i]);
    binaryReader->SetLimit(ends_[i]);
    std::shared_ptr<T> record;
    try {
        record = reader->Read(*binaryReader);
        // A body longer than its fields means the reader and the file disagree on the layout.
        if (binaryReader->Position() != ends_[i]) {
            binaryReader->Fail("record " + std::to_string(index) + " leaves " +
                                   std::to_string(ends_[i] - binaryReader->Position()) +
                                   " bytes of its body unread",
                               binaryReader->Position());
        }
    } catch (const std::exception& error) {
        binaryReader->ClearLimit();
        platform::engine::Debug::LogError(error.what());
        throw;
    }
    binaryReader->ClearLimit();
    valueList[i] = std::move(record);
    return valueList[i];
}
