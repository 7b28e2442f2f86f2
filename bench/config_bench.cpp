// A 10,000-record item table read from its compiled binary form against the same rows parsed
// from their CSV source, in the same run. BM_BinaryVsCsv reports:
//   index_ratio  = indexing the binary table (count, lengths, keys) / parsing the CSV into records
//   decode_ratio = indexing plus decoding every record / parsing the CSV into records
//   lookup_ratio = one key lookup in the decoded binary table / the same lookup in the CSV rows
// Both lookups scan keys from the start, so the first of duplicate keys wins in either;
// hash_lookup_ns is a hash map over the CSV rows for scale.

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <benchmark/benchmark.h>

#include "config/ItemInfo.h"
#include "config/MemoryStream.h"
#include "tools/tablec/TableCompiler.h"

namespace {

using config::item::ItemInfo;

constexpr int kRecords = 10000;
constexpr int kLookups = 2000;
constexpr int kRounds = 5;

std::string MakeCsv() {
    std::string csv = "uniqueId,id,type,itemName,icon\n";
    for (int i = 0; i < kRecords; ++i) {
        const int key = 100000 + i;
        csv += std::to_string(key) + "," + std::to_string(i % 100) + "," +
               std::to_string(1 + i % 4) + ",item_name_" + std::to_string(key) + ",icon_" +
               std::to_string(key) + ".png\n";
    }
    return csv;
}

int ParseInt(const std::string& cell) {
    int value = 0;
    std::from_chars(cell.data(), cell.data() + cell.size(), value);
    return value;
}

// The baseline: the CSV source read into records.
std::vector<ItemInfo> ParseCsvRecords(const std::string& csv) {
    const auto rows = tools::tablec::ParseCsv(csv, "ItemInfo.csv");
    std::vector<ItemInfo> records;
    records.reserve(rows.size() - 1);
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const auto& cells = rows[r].cells;
        ItemInfo item;
        item.uniqueId = ParseInt(cells[0]);
        item.id = ParseInt(cells[1]);
        item.type = ParseInt(cells[2]);
        item.itemName = cells[3];
        item.icon = cells[4];
        records.push_back(std::move(item));
    }
    return records;
}

struct Data {
    Data() {
        csv = MakeCsv();
        tools::tablec::TableSchema schema{"ItemInfo", DictSchema<ItemInfo>()};
        binary = std::make_shared<const MemoryStream::Bytes>(
            tools::tablec::CompileTable(schema, csv, "ItemInfo.csv"));
        // Keys spread over the whole table, the same sequence for both sides.
        std::uint32_t seed = 12345;
        for (int i = 0; i < kLookups; ++i) {
            seed = seed * 1664525u + 1013904223u;
            keys.push_back(100000 + static_cast<int>(seed % kRecords));
        }
    }

    std::string csv;
    std::shared_ptr<const MemoryStream::Bytes> binary;
    std::vector<int> keys;
};

const Data& TheData() {
    static const Data data;
    return data;
}

std::unique_ptr<ItemInfo::Packer> Index(const Data& data) {
    auto packer = std::make_unique<ItemInfo::Packer>();
    packer->SetStream(std::make_unique<MemoryStream>(data.binary, "ItemInfo"));
    return packer;
}

void DecodeAll(ItemInfo::Packer& packer) {
    for (int i = 0; i < packer.Count(); ++i) {
        benchmark::DoNotOptimize(packer.ReadAt(i).get());
    }
}

const ItemInfo* FindInCsvRows(const std::vector<ItemInfo>& rows, int key) {
    for (const ItemInfo& row : rows) {
        if (row.uniqueId == key) {
            return &row;
        }
    }
    return nullptr;
}

template <typename F>
double BestNanos(int repetitions, F&& body) {
    double best = 1e300;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < repetitions; ++i) {
            body(i);
        }
        const auto end = std::chrono::steady_clock::now();
        best = std::min(
            best, std::chrono::duration<double, std::nano>(end - start).count() / repetitions);
    }
    return best;
}

void BM_IndexBinary(benchmark::State& state) {
    const Data& data = TheData();
    for (auto _ : state) {
        auto packer = Index(data);
        benchmark::DoNotOptimize(packer.get());
    }
}
BENCHMARK(BM_IndexBinary)->Unit(benchmark::kMicrosecond);

void BM_IndexAndDecodeBinary(benchmark::State& state) {
    const Data& data = TheData();
    for (auto _ : state) {
        auto packer = Index(data);
        DecodeAll(*packer);
    }
}
BENCHMARK(BM_IndexAndDecodeBinary)->Unit(benchmark::kMicrosecond);

void BM_ParseCsv(benchmark::State& state) {
    const Data& data = TheData();
    for (auto _ : state) {
        auto rows = ParseCsvRecords(data.csv);
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_ParseCsv)->Unit(benchmark::kMicrosecond);

void BM_BinaryVsCsv(benchmark::State& state) {
    const Data& data = TheData();
    for (auto _ : state) {
        auto packer = Index(data);
        benchmark::DoNotOptimize(packer.get());
    }

    const double indexNs = BestNanos(20, [&](int) {
        auto packer = Index(data);
        benchmark::DoNotOptimize(packer.get());
    });
    const double decodeNs = BestNanos(10, [&](int) {
        auto packer = Index(data);
        DecodeAll(*packer);
    });
    const double csvNs = BestNanos(10, [&](int) {
        auto rows = ParseCsvRecords(data.csv);
        benchmark::DoNotOptimize(rows.data());
    });

    auto packer = Index(data);
    DecodeAll(*packer);
    const std::vector<ItemInfo> rows = ParseCsvRecords(data.csv);
    std::unordered_map<int, const ItemInfo*> hashed;
    for (const ItemInfo& row : rows) {
        hashed.emplace(row.uniqueId, &row);
    }
    const double lookupNs = BestNanos(kLookups, [&](int i) {
        benchmark::DoNotOptimize(packer->Get(data.keys[static_cast<std::size_t>(i)]).get());
    });
    const double csvLookupNs = BestNanos(kLookups, [&](int i) {
        benchmark::DoNotOptimize(FindInCsvRows(rows, data.keys[static_cast<std::size_t>(i)]));
    });
    const double hashLookupNs = BestNanos(kLookups, [&](int i) {
        benchmark::DoNotOptimize(hashed.find(data.keys[static_cast<std::size_t>(i)]));
    });

    state.counters["index_us"] = indexNs / 1000;
    state.counters["decode_us"] = decodeNs / 1000;
    state.counters["csv_us"] = csvNs / 1000;
    state.counters["index_ratio"] = indexNs / csvNs;
    state.counters["decode_ratio"] = decodeNs / csvNs;
    state.counters["lookup_ns"] = lookupNs;
    state.counters["csv_lookup_ns"] = csvLookupNs;
    state.counters["lookup_ratio"] = lookupNs / csvLookupNs;
    state.counters["hash_lookup_ns"] = hashLookupNs;
    state.counters["binary_bytes"] = static_cast<double>(data.binary->size());
    state.counters["csv_bytes"] = static_cast<double>(data.csv.size());
}
BENCHMARK(BM_BinaryVsCsv)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
