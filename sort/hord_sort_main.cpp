// HordSort: sorts the account data bank and purges deleted and idle accounts.
#include <string>
#include <vector>

#include "platform/run_main.h"
#include "platform/system_host.h"
#include "sort/sort_run.h"

int main(int argc, char** argv) {
  hord::SystemHost system;
  hord::Host& host = system.host();
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return hord::RunMain(host, [&] { return hord::RunHordSort(host, arguments); });
}
