// The `lanterns` client: see `lanterns --help`.
#include <iostream>
#include <string>
#include <vector>

#include "apps/lanterns/lib/app.h"
#include "bots/match_cli.h"

// Installs the bots first, then runs the arguments after the program name; RunCommandLine's result
// becomes the exit status.
int main(int argc, char** argv) {
  lanterns::bots::InstallBots();
  std::vector<std::string> args(argv + 1, argv + argc);
  return lanterns::RunCommandLine(args, std::cout, std::cerr);
}
