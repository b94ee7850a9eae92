#pragma once
// Expected outcomes kept as text files beside the tests (a recorded run's
// state hashes and score, say). With TOLVARIN_UPDATE_OUTCOMES=1 in the
// environment the file is (re)written from the actual text instead: a change
// that alters the outcome on purpose commits the new file with it. The new
// text is written when the test ends, and only when it passed: a run that
// fails its own checks (it no longer clears a stage, its playback leaves the
// recording) keeps the outcome it had, and a line names the run and the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

namespace testing_support {

bool UpdatingOutcomes();

// Compares `actual` with the file's text, line by line: lines starting with
// '#' in the file are comments and are kept when it is rewritten.
::testing::AssertionResult MatchesExpectedFile(const std::filesystem::path& file, const std::string& actual);

// The outcomes MatchesExpectedFile kept while updating, settled: written when
// the run passed, else left as they are with a line on `report` ("outcome not
// rewritten: <file>: the run <run> fails its own checks"). The test runner
// calls it at the end of every test while updating.
void SettleOutcomes(const std::string& run, bool passed, std::ostream& report);

}  // namespace testing_support
