#include "DateTimeRtl.h"
#include "NumText.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

void BM_DecodeDateTime(benchmark::State& state) {
    double dt = -693593.0;
    int y, mo, d, h, mi, s, ms;
    for (auto _ : state) {
        DateTimeRtl::DecodeDateTime(dt, y, mo, d, h, mi, s, ms);
        benchmark::DoNotOptimize(y + mo + d + h + mi + s + ms);
        dt += 1234.56789;
        if (dt > 2958465.0) dt = -693593.0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeDateTime);

void BM_EncodeDateTime(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(DateTimeRtl::EncodeDateTime(1 + i % 9999, 1 + i % 12, 1 + i % 28,
                                                             i % 24, i % 60, i % 60, i % 1000));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EncodeDateTime);

void BM_FormatShortest(benchmark::State& state) {
    double v = 1.0 / 3.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(NumText::FormatShortest(v, ','));
        v *= 1.0000001;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatShortest);

void BM_TryParseFloat(benchmark::State& state) {
    std::vector<std::string> texts;
    for (int i = 0; i < 64; ++i)
        texts.push_back(NumText::FormatShortest(i * 12.345678901 - 300.0, ','));
    size_t k = 0;
    double out = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(NumText::TryParseFloat(texts[k++ & 63], ',', out));
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TryParseFloat);

}  // namespace
