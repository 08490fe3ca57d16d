// The model's estimate and error chains, the ones the dialogues run, one
// evaluation at a time, each beside the logarithm calls it makes, on the
// same arguments.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

#include "model/model.hpp"
#include "numerics/logarithm.hpp"
#include "previous_logarithm.hpp"

// The benchmarks never hit a logarithm fault; the channel is the program's.
void model::deliver_fault_report(const char*) {}

namespace {

// Measured viscosities and their errors, as a laboratory would enter them.
struct Entry {
  double v1, ev1, v2, ev2;
};

// What the chains hand to log10 first, per viscosity u: u + 0.6.
struct LogArguments {
  double a1, a2;
};

// A power of two, so the index wraps with a mask; small enough to stay in cache.
constexpr std::size_t kEntries = 1024;

// Viscosities of real oils: 10 to 1000 cSt at 100ºF, 2 to 60 cSt at 210ºF,
// each with an error of 0.5 to 2 per cent. The same set on every run.
std::vector<Entry> make_entries() {
  std::mt19937_64 random(20240601);
  std::uniform_real_distribution<double> exponent100(1.0, 3.0);
  std::uniform_real_distribution<double> exponent210(0.3, 1.78);
  std::uniform_real_distribution<double> relative_error(0.005, 0.02);
  std::vector<Entry> entries(kEntries);
  for (Entry& e : entries) {
    e.v1 = std::pow(10.0, exponent100(random));
    e.ev1 = e.v1 * relative_error(random);
    e.v2 = std::pow(10.0, exponent210(random));
    e.ev2 = e.v2 * relative_error(random);
  }
  return entries;
}

const std::vector<Entry>& entries() {
  static const std::vector<Entry> all = make_entries();
  return all;
}

const std::vector<LogArguments>& log_arguments() {
  static const std::vector<LogArguments> all = [] {
    std::vector<LogArguments> arguments;
    arguments.reserve(kEntries);
    for (const Entry& e : entries()) {
      arguments.push_back({e.v1 + 0.6, e.v2 + 0.6});
    }
    return arguments;
  }();
  return all;
}

std::size_t next(std::size_t i) { return (i + 1) & (kEntries - 1); }

void estimate_chain(benchmark::State& state) {
  const std::vector<Entry>& in = entries();
  std::size_t i = 0;
  for (auto _ : state) {
    const Entry& e = in[i];
    const model::EstimateChain c = model::estimate_chain(e.v1, e.v2);
    benchmark::DoNotOptimize(c.m);
    i = next(i);
  }
  state.SetItemsProcessed(state.iterations());
}

// The logarithm the chains call: the floating-point support's own, which
// model::log10 hands every argument it accepts to.
// Twice per H: log10(u + 0.6), then the logarithm of that. The outer call
// waits for the inner one in the chain as well, so they are nested here too.
void estimate_logarithms(benchmark::State& state) {
  const std::vector<LogArguments>& in = log_arguments();
  std::size_t i = 0;
  for (auto _ : state) {
    const LogArguments& a = in[i];
    const double sum = numerics::log10(numerics::log10(a.a1)) + numerics::log10(numerics::log10(a.a2));
    benchmark::DoNotOptimize(sum);
    i = next(i);
  }
  state.SetItemsProcessed(state.iterations());
}

void error_chain(benchmark::State& state) {
  const std::vector<Entry>& in = entries();
  std::size_t i = 0;
  for (auto _ : state) {
    const Entry& e = in[i];
    const model::ErrorChain c = model::error_chain(e.v1, e.ev1, e.v2, e.ev2);
    benchmark::DoNotOptimize(c.m);
    benchmark::DoNotOptimize(c.em);
    i = next(i);
  }
  state.SetItemsProcessed(state.iterations());
}

// The four of the two H values, and one more per eH, of u + 0.6 again.
void error_logarithms(benchmark::State& state) {
  const std::vector<LogArguments>& in = log_arguments();
  std::size_t i = 0;
  for (auto _ : state) {
    const LogArguments& a = in[i];
    const double h_sum = numerics::log10(numerics::log10(a.a1)) + numerics::log10(numerics::log10(a.a2));
    // eH takes the logarithm of the same sums again; the chain cannot share
    // those calls (each may report), so the baseline may not either.
    double again1 = a.a1, again2 = a.a2;
    benchmark::DoNotOptimize(again1);
    benchmark::DoNotOptimize(again2);
    const double e_sum = numerics::log10(again1) + numerics::log10(again2);
    benchmark::DoNotOptimize(h_sum);
    benchmark::DoNotOptimize(e_sum);
    i = next(i);
  }
  state.SetItemsProcessed(state.iterations());
}

// Every argument the chains give the logarithm for the entries, in the
// order they come: u + 0.6 and its logarithm, for each viscosity.
const std::vector<double>& logarithm_mix() {
  static const std::vector<double> all = [] {
    std::vector<double> arguments;
    for (const LogArguments& a : log_arguments()) {
      for (const double x : {a.a1, a.a2}) {
        arguments.push_back(x);
        arguments.push_back(numerics::log10(x));
      }
    }
    return arguments;
  }();
  return all;
}

// One logarithm's mean time per call over that mix, the calls independent
// of each other: this build's, 71c0b35's and the C library's, side by side.
template <double (*Log10)(double)>
void logarithm_mix_calls(benchmark::State& state) {
  const std::vector<double>& in = logarithm_mix();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Log10(in[i]));
    i = (i + 1) & (in.size() - 1);
  }
  state.SetItemsProcessed(state.iterations());
}

double c_library_log10(double x) { return std::log10(x); }

BENCHMARK(logarithm_mix_calls<numerics::log10>)->Name("logarithm_mix/correctly_rounded");
BENCHMARK(logarithm_mix_calls<previous_logarithm::log10>)->Name("logarithm_mix/previous");
BENCHMARK(logarithm_mix_calls<c_library_log10>)->Name("logarithm_mix/c_library");

BENCHMARK(estimate_chain);
BENCHMARK(estimate_logarithms);
BENCHMARK(error_chain);
BENCHMARK(error_logarithms);

}  // namespace
