// The log stays free of errors and of warning floods; bots keep making progress; a bot's click
// reaches the control it meant.
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/ui_behaviour.h"
#include "referee/rules.h"

namespace lanterns::referee {

namespace {
// Distinct warning texts followed per client; a flood of different texts stays bounded.
constexpr std::size_t kMaxWarningTexts = 256;
// A violation's detail quotes at most this much of a log line.
constexpr std::size_t kQuoted = 200;
}  // namespace

void CheckLog(const Judge& judge, WatchedClient& client) {
  engine::World& w = *client.world;
  const engine::Log& log = w.log();
  const double now = w.time().realtimeSinceStartup;
  for (const engine::LogLine& line : log.Since(client.logCursor)) {
    if (line.level == engine::LogLevel::Error) {
      judge.report({"log", judge.frame, client.id, "", "error: " + line.text.substr(0, kQuoted)});
    } else if (line.level == engine::LogLevel::Warning) {
      if (client.warnings.size() >= kMaxWarningTexts && !client.warnings.count(line.text)) client.warnings.clear();
      auto& times = client.warnings[line.text];
      times.push_back(now);
      while (!times.empty() && now - times.front() >= 1.0) times.pop_front();
      if (static_cast<int>(times.size()) > judge.options.warningsPerSecond && !client.warnedRepeats[line.text]) {
        client.warnedRepeats[line.text] = true;
        judge.report({"log", judge.frame, client.id, "",
                      "the same warning more than " + std::to_string(judge.options.warningsPerSecond) +
                          " times in a second: " + line.text.substr(0, kQuoted)});
      }
    }
  }
  client.logCursor = log.written();
  if (client.warnedRepeats.size() > kMaxWarningTexts) client.warnedRepeats.clear();
}

void CheckStuck(const Judge& judge, WatchedClient& client) {
  if (!client.bot || client.stuckReported) return;
  // A dead player on the death screen has nothing to make progress toward.
  if (engine::GameObject* die = client.world->Find("CanvasDie")) {
    auto* canvas = die->GetComponent<engine::Canvas>();
    if (canvas && canvas->enabled()) {
      client.lastProgress = client.world->time().realtimeSinceStartup;
      return;
    }
  }
  const double idle = client.world->time().realtimeSinceStartup - client.lastProgress;
  if (idle < judge.options.stuckSeconds) return;
  client.stuckReported = true;
  judge.report({"stuck", judge.frame, client.id, "",
                "the bot made no progress toward any goal for " + std::to_string(static_cast<int>(idle)) + " s"});
}

std::string JudgeClick(engine::World& world, engine::Vector2 point, const std::string& intended) {
  auto* router = world.GetSystem<engine::PointerRouter>();
  if (!router) return "no pointer router: nothing on screen takes presses";
  engine::GameObject* hit = router->Raycast(point);
  engine::GameObject* handler = hit ? engine::PointerRouter::FindHandler(hit, engine::kPointerDown) : nullptr;
  if (handler && handler->name() == intended) return {};
  // A press that lands on the control itself (its own child graphic, say) is fine too.
  for (engine::Transform* t = hit ? hit->transform() : nullptr; t && !handler; t = t->parent())
    if (t->gameObject()->name() == intended) return {};
  std::string at = "(" + std::to_string(static_cast<int>(point.x)) + "," + std::to_string(static_cast<int>(point.y)) + ")";
  if (!hit) return "nothing takes a press at " + at + ", the centre of \"" + intended + "\"";
  return "a press at " + at + " goes to \"" + (handler ? handler->name() : hit->name()) + "\", not \"" + intended + "\"";
}

}  // namespace lanterns::referee
