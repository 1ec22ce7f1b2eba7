#pragma once
// `lanterns --bots N`: the bot match behind the client's command line.
#include <memory>
#include <ostream>

namespace engine {
class ContentLibrary;
}
namespace lanterns {
struct AppOptions;
}

namespace lanterns::bots {

/// Plays the match the options ask for and prints its summary as the last line of `out`;
/// returns the match's exit status.
int RunMatchCommand(const AppOptions& options, std::shared_ptr<const engine::ContentLibrary> content, std::ostream& out,
                    std::ostream& err);

/// Lets the client's command line play bot matches.
void InstallBots();

}  // namespace lanterns::bots
