// A 10,000-record item table read from its compiled binary form against the same rows parsed
// from their CSV source, in the same run. BM_BinaryVsCsv reports:
//   index_ratio  = indexing the binary table (count, lengths, keys) / parsing the CSV into records
//   decode_ratio = indexing plus decoding every record / parsing the CSV into records
//   enumerate_us, lean_enumerate_ratio = indexing, then every record taken through ReadAt (a
//                  shared handle each), against the lean reader below
//   lean_decode_ratio = the same against a lean CSV reader (one pass, no cell vectors) that
//                  builds records owning their texts, as a reader of a text file read at start-up
//                  must (goal: at most 0.1, ten times faster)
//   lean_view_decode_ratio = against the lean reader making records that view the CSV text
//                  instead, as the table's records view its bytes (no copy on either side)
//   lookup_ratio = one key lookup in the decoded binary table / a linear scan of the CSV rows
//   hash_lookup_ratio = the table's lookup / a std::unordered_map over the CSV rows
// BM_LookupGrowth/N: the table's lookup at N = 100, 1,000, 10,000 and 100,000 records beside an
// unordered_map of the same keys (lookup_ns should not grow with N).
// BM_LookupFlatness: lookups at 100,000 records against lookups at 100, in the same run
// (growth_100k_vs_100; goal: at most 1.5).

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <benchmark/benchmark.h>

#include "config/ItemInfo.h"
#include "config/MemoryStream.h"
#include "tools/tablec/TableCompiler.h"

namespace {

using config::item::ItemInfo;

constexpr int kRecords = 10000;
// Also the repetition count BestNanos gets for lookups, where it bounds the index into the key
// list. The lists are filled with exactly this many keys, so raising one without the other would
// read past the end.
constexpr int kLookups = 2000;
constexpr int kRounds = 5;

// Row i has the key 100000 + i, so keys are unique, consecutive and ascending, while id and type
// repeat. For i = 4321 the row is "104321,21,2,item_name_104321,icon_104321.png". ParseCsvRecords
// and ParseCsvLean read cells by position, so a change of column order here must be made in both.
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

// from_chars leaves value untouched when no number can be read, so an empty or non-numeric cell
// gives 0, and "12x" gives 12 because reading stops at the first other character.
int ParseInt(const std::string& cell) {
    int value = 0;
    std::from_chars(cell.data(), cell.data() + cell.size(), value);
    return value;
}

// The baseline: the CSV source read into records, whose texts view the parsed cells (kept
// alongside).
struct CsvRecords {
    decltype(tools::tablec::ParseCsv(std::string(), std::string())) rows;
    std::vector<ItemInfo> records;
};

CsvRecords ParseCsvRecords(const std::string& csv) {
    CsvRecords out{tools::tablec::ParseCsv(csv, "ItemInfo.csv"), {}};
    const auto& rows = out.rows;
    out.records.reserve(rows.size() - 1);
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const auto& cells = rows[r].cells;
        ItemInfo item;
        item.uniqueId = ParseInt(cells[0]);
        item.id = ParseInt(cells[1]);
        item.type = ParseInt(cells[2]);
        item.itemName = cells[3];
        item.icon = cells[4];
        out.records.push_back(item);
    }
    return out;
}

// The baseline a game would write without the binary format: one pass over the text, cells
// cut at commas, numbers read in place (ParseCsvLeanInto, below).

// A record owning its texts: what a CSV reader builds when the text does not stay loaded.
struct OwnedItem {
    int uniqueId = 0;
    int id = 0;
    int type = 0;
    std::string itemName;
    std::string icon;
};

template <typename Item>
std::vector<Item> ParseCsvLeanInto(const std::string& csv) {
    std::vector<Item> records;
    const char* at = csv.data();
    const char* const end = at + csv.size();
    while (at < end && *at != '\n') {
        ++at;
    }
    ++at;
    const auto cell = [&]() {
        const char* begin = at;
        while (at < end && *at != ',' && *at != '\n') {
            ++at;
        }
        const std::string_view text(begin, static_cast<std::size_t>(at - begin));
        if (at < end) {
            ++at;
        }
        return text;
    };
    const auto number = [](std::string_view text) {
        int value = 0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        return value;
    };
    while (at < end) {
        Item& item = records.emplace_back();
        item.uniqueId = number(cell());
        item.id = number(cell());
        item.type = number(cell());
        item.itemName = cell();
        item.icon = cell();
    }
    return records;
}

// Input shared by the 10,000-record benchmarks. The binary table is compiled from the very text
// the CSV readers parse, so both sides hold the same rows.
struct Data {
    Data() {
        csv = MakeCsv();
        tools::tablec::TableSchema schema{"ItemInfo", DictSchema<ItemInfo>()};
        binary = std::make_shared<const MemoryStream::Bytes>(
            tools::tablec::CompileTable(schema, csv, "ItemInfo.csv"));
        // Keys spread over the whole table, the same sequence for both sides.
        std::uint32_t seed = 12345;
        for (int i = 0; i < kLookups; ++i) {
            // Unsigned arithmetic wraps at 2^32, which keeps the sequence identical on each run.
            // The first step turns 12345 into 87628868, whose remainder by 10000 is 8868, giving
            // the key 108868. Every key drawn this way exists, so only successful lookups are
            // measured.
            seed = seed * 1664525u + 1013904223u;
            keys.push_back(100000 + static_cast<int>(seed % kRecords));
        }
    }

    std::string csv;
    std::shared_ptr<const MemoryStream::Bytes> binary;
    std::vector<int> keys;
};

// Built on the first call and kept for the process. Callers fetch it before their timing loop, so
// generating and compiling the table isn't counted.
const Data& TheData() {
    static const Data data;
    return data;
}

// Makes a new packer over the same shared bytes on each call, so one repetition can't profit from
// records an earlier one decoded.
std::unique_ptr<ItemInfo::Packer> Index(const Data& data) {
    auto packer = std::make_unique<ItemInfo::Packer>();
    packer->SetStream(std::make_unique<MemoryStream>(data.binary, "ItemInfo"));
    return packer;
}

void DecodeAll(ItemInfo::Packer& packer) {
    packer.DecodeAll();
    benchmark::DoNotOptimize(packer.valueList.back());
}

// Every record taken through the list interface, a shared handle each.
void Enumerate(ItemInfo::Packer& packer) {
    for (int i = 0; i < packer.Count(); ++i) {
        benchmark::DoNotOptimize(packer.ReadAt(i).get());
    }
}

// Costs one comparison per row up to the match: key 100000 takes 1, key 108868 takes 8,869.
// Returns null for an absent key; a result points into rows and lasts only as long as that vector
// is unchanged.
const ItemInfo* FindInCsvRows(const std::vector<ItemInfo>& rows, int key) {
    for (const ItemInfo& row : rows) {
        if (row.uniqueId == key) {
            return &row;
        }
    }
    return nullptr;
}

// Each round averages over its repetitions and the lowest average wins, so a round disturbed by
// other work on the machine is dropped. With 20 repetitions the body runs 100 times; a best round
// of 3,000,000 ns yields 150,000 ns. The body receives 0 to repetitions - 1 again in every round,
// and repetitions must be above zero.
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

// The packer is destroyed inside the loop, so its teardown is part of the measured time.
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
        auto parsed = ParseCsvRecords(data.csv);
        benchmark::DoNotOptimize(parsed.records.data());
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
    const double enumerateNs = BestNanos(10, [&](int) {
        auto packer = Index(data);
        Enumerate(*packer);
    });
    const double csvNs = BestNanos(10, [&](int) {
        auto parsed = ParseCsvRecords(data.csv);
        benchmark::DoNotOptimize(parsed.records.data());
    });
    const double leanNs = BestNanos(10, [&](int) {
        auto rows = ParseCsvLeanInto<OwnedItem>(data.csv);
        benchmark::DoNotOptimize(rows.data());
    });
    const double leanViewNs = BestNanos(10, [&](int) {
        auto rows = ParseCsvLeanInto<ItemInfo>(data.csv);
        benchmark::DoNotOptimize(rows.data());
    });

    auto packer = Index(data);
    DecodeAll(*packer);
    const CsvRecords parsed = ParseCsvRecords(data.csv);
    const std::vector<ItemInfo>& rows = parsed.records;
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
    state.counters["lean_csv_us"] = leanNs / 1000;
    state.counters["lean_decode_ratio"] = decodeNs / leanNs;
    state.counters["lean_view_csv_us"] = leanViewNs / 1000;
    state.counters["lean_view_decode_ratio"] = decodeNs / leanViewNs;
    state.counters["enumerate_us"] = enumerateNs / 1000;
    state.counters["lean_enumerate_ratio"] = enumerateNs / leanNs;
    state.counters["hash_lookup_ratio"] = lookupNs / hashLookupNs;
    state.counters["lookup_ns"] = lookupNs;
    state.counters["csv_lookup_ns"] = csvLookupNs;
    state.counters["lookup_ratio"] = lookupNs / csvLookupNs;
    state.counters["hash_lookup_ns"] = hashLookupNs;
    state.counters["binary_bytes"] = static_cast<double>(data.binary->size());
    state.counters["csv_bytes"] = static_cast<double>(data.csv.size());
}
BENCHMARK(BM_BinaryVsCsv)->Iterations(5)->Unit(benchmark::kMillisecond);

// A table of `records` items keyed 100000, 100001, ..., every record decoded, and a sequence of
// keys spread over it.
struct LookupTable {
    explicit LookupTable(int records) {
        std::string csv = "uniqueId,id,type,itemName,icon\n";
        for (int i = 0; i < records; ++i) {
            csv += std::to_string(100000 + i) + ",1,1,n,i\n";
        }
        tools::tablec::TableSchema schema{"ItemInfo", DictSchema<ItemInfo>()};
        packer.SetStream(std::make_unique<MemoryStream>(
            std::make_shared<const MemoryStream::Bytes>(
                tools::tablec::CompileTable(schema, csv, "ItemInfo.csv")),
            "ItemInfo"));
        std::uint32_t seed = 777;
        for (int i = 0; i < kLookups; ++i) {
            seed = seed * 1664525u + 1013904223u;
            keys.push_back(100000 + static_cast<int>(seed % static_cast<std::uint32_t>(records)));
        }
        for (int i = 0; i < records; ++i) {
            benchmark::DoNotOptimize(packer.Get(100000 + i).get());  // decodes, builds the index
        }
    }
    double LookupNs() {
        return BestNanos(kLookups, [&](int i) {
            benchmark::DoNotOptimize(packer.Get(keys[static_cast<std::size_t>(i)]).get());
        });
    }
    ItemInfo::Packer packer;
    std::vector<int> keys;
};

void BM_LookupGrowth(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    LookupTable table(records);
    ItemInfo::Packer& packer = table.packer;
    const std::vector<int>& keys = table.keys;
    std::unordered_map<int, int> hashed;
    for (int i = 0; i < records; ++i) {
        hashed.emplace(100000 + i, i);
    }
    for (auto _ : state) {
        for (int key : keys) {
            benchmark::DoNotOptimize(packer.Get(key).get());
        }
    }
    const double lookupNs = BestNanos(kLookups, [&](int i) {
        benchmark::DoNotOptimize(packer.Get(keys[static_cast<std::size_t>(i)]).get());
    });
    const double mapNs = BestNanos(kLookups, [&](int i) {
        benchmark::DoNotOptimize(hashed.find(keys[static_cast<std::size_t>(i)]));
    });
    state.counters["lookup_ns"] = lookupNs;
    state.counters["map_ns"] = mapNs;
    state.counters["ratio"] = lookupNs / mapNs;
}
BENCHMARK(BM_LookupGrowth)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);

void BM_LookupFlatness(benchmark::State& state) {
    LookupTable small(100);
    LookupTable large(100000);
    for (auto _ : state) {
        benchmark::DoNotOptimize(large.packer.Get(large.keys.front()).get());
    }
    // Interleaved rounds, best of each, so that a busy moment of the machine hits both sides.
    double smallNs = 1e300, largeNs = 1e300;
    for (int round = 0; round < 5; ++round) {
        smallNs = std::min(smallNs, small.LookupNs());
        largeNs = std::min(largeNs, large.LookupNs());
    }
    state.counters["lookup_ns_100"] = smallNs;
    state.counters["lookup_ns_100k"] = largeNs;
    state.counters["growth_100k_vs_100"] = largeNs / smallNs;
}
BENCHMARK(BM_LookupFlatness)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
