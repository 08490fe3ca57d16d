/*
 * Implements the model's report hook: counts each report, and keeps its text if asked, in the
 * calling thread's own record.
 */
#include "fault_reports.hpp"

#include "model/model.hpp"

namespace oracle {

FaultReports& thread_fault_reports() {
  thread_local FaultReports reports;
  return reports;
}

}  // namespace oracle

void model::deliver_fault_report(const char* text) {
  oracle::FaultReports& reports = oracle::thread_fault_reports();
  ++reports.count;
  if (reports.keep_texts) reports.texts.emplace_back(text);
}
