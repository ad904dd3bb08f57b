// Row parser throughput on one core: bytes/s and rows/s for three-channel rows as a sensor sends them.
#include "rowParser.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>

// About 1 MB of rows such as "\n1234.567,-89.012,0.4567\r" with varied digits.
static std::string prv_threeChannelRows()
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> value(-5000.0, 5000.0);
    std::string text;
    char row[96];
    while (text.size() < (1u << 20))
    {
        const int length = std::snprintf(row, sizeof row, "\n%.3f,%.3f,%.4f\r", value(random), value(random),
                                         value(random) / 1000.0);
        text.append(row, static_cast<size_t>(length));
    }
    return text;
}

static void BM_RowParserThreeChannels(benchmark::State& state)
{
    const std::string text = prv_threeChannelRows();
    RowParser parser;
    size_t rows = 0;
    float sink = 0;
    for (auto _ : state)
    {
        for (char c : text)
        {
            if (parser.feed(c))
            {
                ++rows;
                sink += parser.values()[0];
            }
        }
        benchmark::DoNotOptimize(sink);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.SetItemsProcessed(static_cast<int64_t>(rows));
}
BENCHMARK(BM_RowParserThreeChannels)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
