#pragma once

#include <algorithm>
#include <any>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "config/BinaryReader.h"
#include "config/DictField.h"
#include "config/DictFormatException.h"
#include "config/DictList.h"
#include "config/IDictReader.h"
#include "config/InvalidCastException.h"
#include "config/MemoryStream.h"
#include "config/ValueReader.h"

#include "platform/engine/Debug.h"

// Indexes one table file and decodes its records lazily, by key or by position. A record is
// decoded at most once; later reads return the same object. Key lookup goes through an index
// built on the first lookup (a plain array when the int keys are dense, a hash table
// otherwise); with duplicate keys the first record in file order wins. Decoded records live
// side by side in one block, together with the file's bytes that their texts view; every
// record handed out shares that block, so decoding allocates and copies nothing per record.
template <typename K, typename T>
class DictPacker : public DictList<T> {
public:
    using Record = std::shared_ptr<const T>;

    // Keys in file order.
    std::vector<K> idList;
    // Stream position of each record's body (its key).
    std::vector<std::int64_t> offset;
    // Decoded records (in the shared block), null until first read.
    std::vector<const T*> valueList;

    // Indexes the file: reads the count, then each record's length and key. Bodies are not
    // decoded. A count or length that the file cannot hold, or bytes after the last record,
    // throw DictFormatException (after logging it) and leave the packer empty.
    virtual void SetStream(std::unique_ptr<MemoryStream> stream);

    Record Get(const K& id) { return ReadAt(Find(id)); }
    std::shared_ptr<const void> Get(const std::any& key) override;

    // -1 yields null. A body longer than its fields (a newer tool's table) has the extra bytes
    // skipped; a body that does not hold its fields logs and throws DictFormatException, and
    // the record stays undecoded.
    Record ReadAt(int index) override;

    // Decodes every record not yet decoded, without handing any out (each ReadAt makes a shared
    // handle). A body that does not hold its fields throws as ReadAt does.
    void DecodeAll() {
        for (std::size_t i = 0; i < idList.size(); ++i) {
            if (!Decoded(i) && !DecodeFast(i)) {
                ReadAt(static_cast<int>(i));
            }
        }
    }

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
    // The decoded records and the file bytes their texts view, shared by every record handed
    // out, so a record stays valid after the table is closed, reloaded or gone. Record slots
    // are raw until their record is decoded (a table is indexed without touching them).
    struct Storage {
        explicit Storage(std::size_t n)
            : records(std::allocator<T>().allocate(n)), decoded((n + 63) / 64, 0), count(n) {}
        ~Storage() {
            for (std::size_t i = 0; i < count; ++i) {
                if (Decoded(i)) {
                    std::destroy_at(records + i);
                }
            }
            std::allocator<T>().deallocate(records, count);
        }
        Storage(const Storage&) = delete;
        Storage& operator=(const Storage&) = delete;
        bool Decoded(std::size_t i) const { return (decoded[i >> 6] >> (i & 63)) & 1u; }

        std::shared_ptr<const MemoryStream::Bytes> bytes;
        T* records;
        // One bit per record: decoded (its slot holds a record).
        std::vector<std::uint64_t> decoded;
        std::size_t count;
    };

    static std::size_t Hash(const K& key) {
        if constexpr (std::is_integral_v<K>) {
            // Fibonacci hashing: consecutive ids spread over the whole table.
            return static_cast<std::size_t>(
                (static_cast<std::uint64_t>(static_cast<std::uint32_t>(key)) + 1) *
                    0x9E3779B97F4A7C15ull >>
                17);
        } else {
            return std::hash<std::string_view>{}(std::string_view(key));
        }
    }

    // Int keys that fill most of their range are looked up in an array indexed by the key:
    // one small read per lookup however large the table. Other keys go through open
    // addressing over positions in idList, at most half full. Either way the first record
    // with a key is the one found.
    void BuildIndex() const {
        if constexpr (std::is_same_v<K, int>) {
            const auto [low, high] = std::minmax_element(idList.begin(), idList.end());
            const std::int64_t span = static_cast<std::int64_t>(*high) - *low + 1;
            if (span <= static_cast<std::int64_t>(idList.size()) * 2 + 64) {
                directBase_ = *low;
                direct_.assign(static_cast<std::size_t>(span), -1);
                for (std::size_t i = idList.size(); i-- > 0;) {
                    direct_[static_cast<std::size_t>(idList[i] - directBase_)] =
                        static_cast<std::int32_t>(i);
                }
                indexed_ = true;
                return;
            }
        }
        std::size_t size = 16;
        while (size < idList.size() * 2) {
            size *= 2;
        }
        slots_.assign(size, -1);
        const std::size_t mask = size - 1;
        for (std::size_t i = 0; i < idList.size(); ++i) {
            for (std::size_t s = Hash(idList[i]) & mask;; s = (s + 1) & mask) {
                const std::int32_t held = slots_[s];
                if (held < 0) {
                    slots_[s] = static_cast<std::int32_t>(i);
                    break;
                }
                if (idList[static_cast<std::size_t>(held)] == idList[i]) {
                    break;
                }
            }
        }
        indexed_ = true;
    }

    int Find(const K& id) const {
        if (idList.empty()) {
            return -1;
        }
        if (!indexed_) {
            BuildIndex();
        }
        if constexpr (std::is_same_v<K, int>) {
            if (!direct_.empty()) {
                const std::int64_t at = static_cast<std::int64_t>(id) - directBase_;
                return at < 0 || at >= static_cast<std::int64_t>(direct_.size())
                           ? -1
                           : direct_[static_cast<std::size_t>(at)];
            }
        }
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t s = Hash(id) & mask;; s = (s + 1) & mask) {
            const std::int32_t held = slots_[s];
            if (held < 0) {
                return -1;
            }
            if (idList[static_cast<std::size_t>(held)] == id) {
                return held;
            }
        }
    }

    bool Decoded(std::size_t i) const { return storage_->Decoded(i); }
    // Puts `record` in slot i.
    void Keep(std::size_t i, T&& record) {
        std::construct_at(storage_->records + i, std::move(record));
        storage_->decoded[i >> 6] |= std::uint64_t{1} << (i & 63);
        valueList[i] = storage_->records + i;
    }

    static std::int32_t Int32At(const std::uint8_t* b) {
        return static_cast<std::int32_t>(
            static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
            (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24));
    }

    // Indexes `count` records that follow the count, reading lengths and keys straight from
    // the bytes. False, with nothing kept, at anything the checked loop must report: a length
    // too short or too long, a key that does not fit its body, bytes after the last record.
    bool IndexFast(std::int32_t count) {
        if (binaryReader->Data() == nullptr) {
            return false;
        }
        const std::uint8_t* const data = binaryReader->Data();
        const std::int64_t length = binaryReader->Length();
        std::int64_t at = binaryReader->Position();
        for (std::int32_t i = 0; i < count; ++i) {
            if (length - at < 4) {
                return false;
            }
            const std::int32_t size = Int32At(data + at);
            const std::int64_t body = at + 4;
            if (size < 4 || size > length - body) {
                return false;
            }
            if constexpr (std::is_same_v<K, int>) {
                idList.push_back(Int32At(data + body));
            } else {
                static_assert(std::is_same_v<K, std::string>, "keys are int or string");
                const std::int32_t keyLength = Int32At(data + body);
                if (keyLength < 0 || keyLength > size - 4) {
                    return false;
                }
                idList.emplace_back(reinterpret_cast<const char*>(data + body + 4),
                                    static_cast<std::size_t>(keyLength));
            }
            offset.push_back(body);
            ends_.push_back(body + size);
            at = body + size;
        }
        if (at != length) {
            return false;
        }
        binaryReader->Seek(at);
        return true;
    }

    // Decodes record i straight from the file's bytes when the reader is the plain field
    // reader; false when it is not, or the body does not hold the fields.
    bool DecodeFast(std::size_t i) {
        if constexpr (requires { T::Fields(); }) {
            if (!fieldLayout_) {
                return false;
            }
            // Straight into its slot; a body that does not hold the fields leaves it raw.
            T* record = std::construct_at(storage_->records + i);
            const std::int64_t size = ends_[i] - offset[i];
            if (DictFieldDecoder<T>::Decode(binaryReader->Data() + offset[i], size, *record) < 0) {
                std::destroy_at(record);
                return false;
            }
            storage_->decoded[i >> 6] |= std::uint64_t{1} << (i & 63);
            valueList[i] = record;
            return true;
        } else {
            (void)i;
            return false;
        }
    }

    void Allocate(std::size_t n) {
        valueList.assign(n, nullptr);
        storage_ = std::make_shared<Storage>(n);
        storage_->bytes = binaryReader->SharedBytes();
    }

    std::string name_;
    std::shared_ptr<Storage> storage_;
    // The reader decodes T's field layout, so DecodeFast may stand in for it.
    bool fieldLayout_ = false;
    mutable bool indexed_ = false;
    mutable std::vector<std::int32_t> slots_;
    mutable std::vector<std::int32_t> direct_;
    mutable std::int64_t directBase_ = 0;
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
    slots_.clear();
    direct_.clear();
    indexed_ = false;
    storage_.reset();
    name_ = stream->Name();
    binaryReader = std::make_unique<BinaryReader>(std::move(stream));
    reader = GetReader();
    if constexpr (requires { T::Fields(); }) {
        fieldLayout_ = dynamic_cast<DictRecordReader<T>*>(reader.get()) != nullptr;
    }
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
        // The common case, a sound file, in one pass over the raw bytes; at the first thing out
        // of the ordinary the checked loop below starts over and names it.
        if (IndexFast(count)) {
            Allocate(n);
            return;
        }
        idList.clear();
        offset.clear();
        ends_.clear();
        in.Seek(countAt + 4);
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
        Allocate(n);
    } catch (const std::exception& error) {
        platform::engine::Debug::LogError(error.what());
        idList.clear();
        offset.clear();
        valueList.clear();
        ends_.clear();
        storage_.reset();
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
    if (Decoded(i)) {
        return Record(storage_, storage_->records + i);
    }
    if (!binaryReader) {
        throw std::logic_error("Dict table " + name_ + ": record " + std::to_string(index) +
                               " read after the table was closed");
    }
    if (DecodeFast(i)) {
        return Record(storage_, storage_->records + i);
    }
    // The checked reader: decodes what the fast path does not, and names what is wrong. It
    // stops after the fields; bytes a newer tool appended to the body are never read.
    binaryReader->Seek(offset[i]);
    binaryReader->SetLimit(ends_[i]);
    std::shared_ptr<T> record;
    try {
        record = reader->Read(*binaryReader);
    } catch (const std::exception& error) {
        binaryReader->ClearLimit();
        platform::engine::Debug::LogError(error.what());
        throw;
    }
    binaryReader->ClearLimit();
    Keep(i, std::move(*record));
    return Record(storage_, storage_->records + i);
}
