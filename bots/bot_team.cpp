// Playing as a team of friends: one bot makes a room for friends in the lobby ("Play with
// friends", then a room that only its code finds) and tells the others its five-digit code,
// which they type into the code field and join; the host starts once they are all in. A new
// player's first lobby visit quick-plays by itself, straight into a level: a team bot that finds
// itself in a room that is not the team's leaves it through the pause menu and comes back to the
// lobby, which leaves it alone from then on.
#include <cstdlib>

#include "bots/bot.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "net/room_session.h"

namespace lanterns::bots {

namespace {
constexpr float kWaitForTeamSeconds = 90.f;  // the host starts with whoever came, after this
constexpr int kJoinTries = 6;                // failed joins by code before it plays without the team

bool Open(engine::World& w, const char* panel) {
  engine::GameObject* go = w.Find(panel);
  return go && go->activeInHierarchy();
}
}  // namespace

std::string Bot::CurrentRoomName() const {
  const net::Room* room = net::RoomSession::Of(*world_).currentRoom();
  return room ? room->name : std::string();
}

bool Bot::InTeamRoom() const {
  if (options_.team == TeamRole::None || teamGaveUp_) return true;
  return !teamCode_.empty() && CurrentRoomName() == teamCode_;
}

void Bot::TellCode(const std::string& code) {
  if (options_.team == TeamRole::Guest && teamCode_.empty()) teamCode_ = code;
}

bool Bot::TeamLobby() {
  auto press = [&](const char* name) {
    if (!hands_.Click(name)) return false;
    nextUiAction_ = now() + 0.4f;
    return true;
  };
  const bool host = options_.team == TeamRole::Host && !teamStarted_;
  // In a room: the team's waits for the host's start, any other is left.
  if (Open(*world_, "Canvas/room")) {
    if (host && teamCode_.empty()) {
      if (engine::GameObject* label = world_->Find("Canvas/room/RoomName"))
        if (auto* text = label->GetComponent<engine::Text>(); text && !text->text.empty()) teamCode_ = text->text;
    }
    if (!InTeamRoom()) {
      doing_ = "leaving a room that is not the team's";
      press("Canvas/room/LeaveRoomButton");
      return true;
    }
    const net::Room* room = net::RoomSession::Of(*world_).currentRoom();
    if (host) {
      if (teamWaitSince_ < 0) teamWaitSince_ = now();
      doing_ = "waiting for the team to come in (code " + teamCode_ + ")";
      if (room && (room->playerCount >= options_.teamSize || now() - teamWaitSince_ > kWaitForTeamSeconds) &&
          press("Canvas/room/StartGameButton"))
        teamStarted_ = true;
    } else {
      doing_ = "in the team's room, waiting for the start";
    }
    return true;
  }
  if (Open(*world_, "Canvas/findsroom")) {  // searching (quick play): not for a team
    press("Canvas/findsroom/CancelButton");
    return true;
  }
  if (Open(*world_, "Canvas/create room")) {
    if (host && teamCode_.empty()) {
      doing_ = "making a room for friends";
      press("Canvas/create room/CreateClosedRoomButton");
      return true;
    }
    if (teamCode_.empty()) {
      doing_ = "waiting to be told the room's code";
      return true;
    }
    engine::GameObject* fieldObject = world_->Find("Canvas/create room/RoomCode");
    auto* field = fieldObject ? fieldObject->GetComponent<engine::InputField>() : nullptr;
    if (!field) return false;
    if (field->text() != teamCode_) {
      doing_ = "typing the room's code";
      // A press on the field takes the keyboard, then the code goes in.
      if (!field->isFocused()) press("Canvas/create room/RoomCode");
      else Type("Canvas/create room/RoomCode", teamCode_);
      return true;
    }
    doing_ = "joining the room " + teamCode_;
    if (press("Canvas/create room/JoinByCodeButton")) nextUiAction_ = now() + 2.f;
    return true;
  }
  if (Open(*world_, "Canvas/error")) {
    // The room is not there yet (or any more): try again a few times, then play on alone.
    if (press("ErrorOkButton") && ++teamJoinFailures_ >= kJoinTries) teamGaveUp_ = true;
    return true;
  }
  if (Open(*world_, "Canvas/findroom")) {
    if (!host && teamCode_.empty()) {
      doing_ = "waiting to be told the room's code";
      return true;
    }
    press("Canvas/findroom/FriendsButton");
    return true;
  }
  doing_ = "in the lobby";
  return true;
}

void Bot::Type(const std::string& field, const std::string& text) {
  if (onType_) {
    onType_(field, text);
    return;
  }
  if (engine::GameObject* go = world_->Find(field))
    if (auto* input = go->GetComponent<engine::InputField>()) input->TypeText(text);
}

}  // namespace lanterns::bots
