#pragma once
// Expected outcomes kept as text files beside the tests (a recorded run's
// state hashes and score, say). With TOLVARIN_UPDATE_OUTCOMES=1 in the
// environment the file is (re)written from the actual text instead: a change
// that alters the outcome on purpose commits the new file with it. The new
// text is written when the test ends, and only when it passed: a run that
// fails its own checks (it no longer clears a stage, its playback leaves the
// recording) keeps the outcome it had, and a line names the run and the file
// and says how the outcome moved.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

namespace testing_support {

bool UpdatingOutcomes();

// Compares `actual` with the file's text, line by line: lines starting with
// '#' in the file are comments and are kept when it is rewritten. A moved
// outcome's message names its first checkpoint whose state hash differs, the
// parts that differ there, and how many checkpoints moved with which parts
// (else the first other line that differs). While updating, that goes on the
// test's output at once ("outcome moved: <file>: ...").
::testing::AssertionResult MatchesExpectedFile(const std::filesystem::path& file, const std::string& actual);

// The outcomes MatchesExpectedFile kept while updating, settled: written when
// the run passed ("outcome rewritten: <file>: <how it moved>" on `report`
// when it moved), else left as they are ("outcome not rewritten: <file>: the
// run <run> fails its own checks; against the kept outcome, <how it moved>").
// The test runner calls it at the end of every test while updating and hands
// its lines to ReportOutcomes.
void SettleOutcomes(const std::string& run, bool passed, std::ostream& report);

// Puts SettleOutcomes' lines on `output` and, with TOLVARIN_OUTCOME_REPORT
// naming a file, adds them to that file: tools/update_outcomes.sh collects
// them there from every test program, whose output ctest shows only for a
// test that failed.
void ReportOutcomes(const std::string& lines, std::ostream& output);

}  // namespace testing_support
