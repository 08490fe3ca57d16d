// The model's fault reports as the oracle receives them, thread by thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace oracle {

struct FaultReports {
  bool keep_texts = true;  // off where only the number matters
  std::uint64_t count = 0;
  std::vector<std::string> texts;
};

// This thread's; the model's report channel appends to it.
FaultReports& thread_fault_reports();

}  // namespace oracle
