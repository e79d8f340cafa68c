// The real application's window, measured: each file in this folder registers the benchmarks of
// one subject (the tabs, the Icons page, the raster); they share this entry point.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
