/*
 * Keeps the watched client worlds and turns what the rules find into counted and stored
 * violations. After a frame each client goes through its own rules, then the clients are compared
 * with one another, and the findings all end in Report. Notes about bots change the same
 * per-client state that the stuck rule reads.
 */
#include "referee/referee.h"

#include <map>

#include "engine/core/world.h"
#include "referee/rules.h"

namespace lanterns::referee {

struct Referee::State {
  std::vector<WatchedClient> clients;
  RoomViews views;
  WatchedClient* Find(int client) {
    for (auto& c : clients)
      if (c.id == client) return &c;
    return nullptr;
  }
};

Referee::Referee(RefereeOptions options) : options_(options), state_(std::make_unique<State>()) {}
// Defined here because destroying the unique_ptr needs the complete State.
Referee::~Referee() = default;

void Referee::Watch(int client, engine::World& world) {
  // Watching a number again starts it afresh instead of adding a second entry.
  Unwatch(client);
  WatchedClient c;
  c.id = client;
  c.world = &world;
  // Lines logged before the referee came are not its business.
  c.logCursor = world.log().written();
  c.lastProgress = world.time().realtimeSinceStartup;
  state_->clients.push_back(std::move(c));
}

void Referee::Unwatch(int client) {
  std::erase_if(state_->clients, [&](const WatchedClient& c) { return c.id == client; });
  // A client watched later under the same number must not inherit these sightings.
  for (auto& [room, views] : state_->views)
    for (auto& [id, view] : views) view.byClient.erase(client);
}

void Referee::WatchBot(int client) {
  // Only the first marking starts the clock. Later clicks pass through here too and do not count
  // as progress.
  if (WatchedClient* c = state_->Find(client); c && !c->bot) {
    c->bot = true;
    c->lastProgress = c->world->time().realtimeSinceStartup;
  }
}

void Referee::AfterFrame(long frame) {
  Judge judge{options_, frame, [this](Violation v) { Report(std::move(v)); }};
  for (WatchedClient& c : state_->clients) {
    CheckLog(judge, c);
    CheckSpeed(judge, c);
    CheckBounds(judge, c);
    CheckMonsterTargets(judge, c);
    CheckStuck(judge, c);
    // Set after the rules, since CheckSpeed needs the frame of the previous check.
    c.lastFrame = c.world->time().frameCount;
  }
  CheckAgreement(judge, state_->clients, state_->views);
  lastFrame_ = frame;
}

void Referee::NoteBotClick(int client, engine::Vector2 screenPoint, const std::string& intendedObject) {
  WatchBot(client);
  WatchedClient* c = state_->Find(client);
  if (!c) return;
  std::string why = JudgeClick(*c->world, screenPoint, intendedObject);
  // The click belongs to the frame still to come: after frame 41 it is stamped 42.
  if (!why.empty()) Report({"click", lastFrame_ + 1, client, intendedObject, why});
}

void Referee::NoteBotProgress(int client) {
  WatchBot(client);
  if (WatchedClient* c = state_->Find(client)) {
    c->lastProgress = c->world->time().realtimeSinceStartup;
    c->stuckReported = false;
  }
}

void Referee::Report(Violation v) {
  ++violationCount_;
  if (violations_.size() < options_.maxViolations) violations_.push_back(std::move(v));
}

nlohmann::json Referee::ViolationsJson() const {
  nlohmann::json out = nlohmann::json::array();
  for (const Violation& v : violations_) {
    nlohmann::json j = {{"rule", v.rule}, {"frame", v.frame}, {"client", v.client}, {"objects", v.objects},
                        {"detail", v.detail}};
    // Added on export, so violations found before SetRecording name the recording too.
    if (!recording_.empty()) j["recording"] = recording_;
    out.push_back(std::move(j));
  }
  return out;
}

std::string Referee::Summary() const {
  std::map<std::string, int> byRule;
  for (const Violation& v : violations_) ++byRule[v.rule];
  std::string s = std::to_string(violationCount_) + " violation(s)";
  for (auto& [rule, n] : byRule) s += ", " + rule + " " + std::to_string(n);
  return s;
}

}  // namespace lanterns::referee
