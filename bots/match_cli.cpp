/*
 * Turns the client's options and three environment variables into a bot match, runs it with a
 * fresh referee and reports the outcome. InstallBots has to run before the client's command line
 * can reach this runner.
 */
#include "bots/match_cli.h"

#include <cstdlib>
#include <string>

#include "apps/lanterns/lib/app.h"
#include "apps/lanterns/lib/timeline.h"
#include "bots/match.h"
#include "referee/referee.h"

namespace lanterns::bots {

int RunMatchCommand(const AppOptions& o, std::shared_ptr<const engine::ContentLibrary> content, std::ostream& out,
                    std::ostream& err) {
  MatchOptions mo;
  mo.bots = o.bots;
  mo.seed = o.seed ? *o.seed : DrawRunSeed();
  mo.server = o.server;
  mo.minutes = o.minutes;
  mo.verbose = o.verbose;
  mo.record = o.record;
  mo.team = o.team;
  if (const char* trace = std::getenv("LANTERNS_BOT_TRACE"); trace && *trace) mo.trace = true;
  // Unset or empty leaves the option at its default, "0" turns it off and other text turns it on.
  if (const char* hide = std::getenv("LANTERNS_BOT_HIDE"); hide && *hide) mo.hide = std::string(hide) != "0";
  if (const char* fight = std::getenv("LANTERNS_BOT_FIGHT"); fight && *fight) mo.fight = std::string(fight) != "0";
  PrintSeed(out, mo.seed, !o.seed.has_value());
  referee::Referee referee;
  MatchResult result = RunMatch(mo, std::move(content), out, err, &referee);
  // Violations go to err, which keeps the summary as the last line of out.
  if (referee.violationCount() > 0) err << "lanterns: referee: " << referee.Summary() << "\n";
  out << result.Summary(mo.seed, mo.bots).dump() << std::endl;
  return result.exitStatus;
}

void InstallBots() { SetBotMatchRunner(&RunMatchCommand); }

}  // namespace lanterns::bots
