// HordSort: sorts the account data bank and purges deleted and idle accounts.
#include <string>
#include <vector>

#include "platform/refusal.h"
#include "platform/runtime_error.h"
#include "platform/text_sink.h"
#include "platform/version_answer.h"
#include "sort/sort_run.h"

int main(int argc, char** argv) {
  if (hord::AnswerVersion(
          argc, argv, "HordSort",
          "Hoardhouse tools: sort and purge of the Hoardhouse door's account data bank")) {
    return 0;
  }
  try {
    return hord::RunHordSort(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const hord::RunTimeError& error) {
    return hord::ReportRunTimeError(error);
  } catch (const hord::Refusal& refusal) {
    hord::WriteAtCursor(std::string(refusal.what()) + "\r\n");
    return hord::kRefusalExitCode;
  }
}
