#include "referee/referee.h"

#include "engine/core/world.h"

namespace lanterns::referee {

struct Referee::State {
  struct Client {
    int id = 0;
    engine::World* world = nullptr;
  };
  std::vector<Client> clients;
};

Referee::Referee(RefereeOptions options) : options_(options), state_(std::make_unique<State>()) {}
Referee::~Referee() = default;

void Referee::Watch(int client, engine::World& world) {
  Unwatch(client);
  state_->clients.push_back({client, &world});
}

void Referee::Unwatch(int client) {
  std::erase_if(state_->clients, [&](const State::Client& c) { return c.id == client; });
}

void Referee::AfterFrame(long) {}

void Referee::NoteBotClick(int, engine::Vector2, const std::string&) {}

void Referee::NoteBotProgress(int) {}

void Referee::Report(Violation v) {
  ++violationCount_;
  if (violations_.size() < options_.maxViolations) violations_.push_back(std::move(v));
}

nlohmann::json Referee::ViolationsJson() const {
  nlohmann::json out = nlohmann::json::array();
  for (const Violation& v : violations_) {
    nlohmann::json j = {{"rule", v.rule}, {"frame", v.frame}, {"client", v.client}, {"objects", v.objects},
                        {"detail", v.detail}};
    if (!recording_.empty()) j["recording"] = recording_;
    out.push_back(std::move(j));
  }
  return out;
}

}  // namespace lanterns::referee
