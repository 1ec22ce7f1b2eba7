/*
 * Carries chat lines from the input field to the room and from the room to the display. SubmitChat
 * hands typed text to SendChat, which calls RPC_AddNewMessage on all clients, and that appends to
 * _messages. Update works on the same list each frame: it marks refused lines, trims, rebuilds the
 * display at intervals and clears after silence. _messages holds raw text, and escaping happens
 * only when the display is built.
 */
#include "game/chat/chat_manager.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "game/common/language.h"
#include "game/common/rich_text.h"
#include "net/network_view.h"
#include "net/room_client.h"

namespace game {

namespace {

// What the sender's own copy of a line the server refused says after it.
const LanguageVariants kNotSent{" — не отправлено", " — not sent", " — não enviado", " — не надіслано"};

const LanguageVariants kGreeting{"Спасибо за то, что вы с нами", "Thank you for being with us",
                                 "Obrigado por estar conosco", ""};

// Cuts `s` to at most `limit` bytes without splitting a UTF-8 character.
void CutUtf8(std::string& s, std::size_t limit) {
  if (s.size() <= limit) return;
  // s[end] is the first byte to be dropped; while it is a continuation byte, the cut would fall
  // inside a character. With limit 512 and a two-byte character at 511 and 512, end steps back to
  // 511 and the whole character goes.
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
  s.resize(end);
}

}  // namespace

// Strips one space from the front per turn and stops at the first other character. An empty string
// counts as whitespace, so SubmitChat does not send it.
bool OnlyWhitespace(const std::string& s) {
  // The multi-byte spaces: no-break, ogham, en quad to hair space, line and paragraph
  // separators, narrow no-break, medium mathematical, ideographic, next line.
  static constexpr std::array<std::string_view, 19> kSpaces = {
      "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004", "\u2005", "\u2006", "\u2007",
      "\u2008", "\u2009", "\u200A", "\u2028", "\u2029", "\u202F", "\u205F", "\u3000", "\u0085"};
  std::string_view rest(s);
  while (!rest.empty()) {
    char c = rest.front();
    if (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r') {
      rest.remove_prefix(1);
      continue;
    }
    auto space = std::find_if(kSpaces.begin(), kSpaces.end(), [&](std::string_view sp) { return rest.starts_with(sp); });
    if (space == kSpaces.end()) return false;
    // Removing the whole sequence keeps the view at a character boundary for the next comparison.
    rest.remove_prefix(space->size());
  }
  return true;
}

void ChatManager::Awake() {
  language = LanguageCode(world().prefs());
  _view = gameObject()->GetComponent<net::NetworkView>();
}

// The greeting is added locally and not sent. It is an ordinary line of _messages, so Update drops
// it outside a room or after the silence limit.
void ChatManager::Start() {
  const std::string* greeting = kGreeting.Pick(language);
  if (greeting && !greeting->empty()) _messages.push_back(*greeting);
}

void ChatManager::MarkRefusedLines() {
  for (const auto& refusal : net::Replication::Of(world()).TakeCallRefusals()) {
    std::size_t mark = refusal.message.find(net::proto::kRefusedLineMark);
    if (mark == std::string::npos) continue;
    std::string line = refusal.message.substr(mark + 1);
    // RPC_AddNewMessage cut the stored copy in the same way; without this, a line over the limit
    // would never match it.
    CutUtf8(line, kChatLineBytesLimit);
    // The newest own copy not marked yet: a line sent twice is refused in the order sent.
    for (auto it = _messages.rbegin(); it != _messages.rend(); ++it)
      if (*it == line) {
        // A language without its own variant falls back to the English one.
        const std::string* notSent = kNotSent.Pick(language);
        *it += notSent ? *notSent : *kNotSent.Pick("Eng");
        _buildDelay = 0;  // the sender sees it at once
        break;
      }
  }
}

void ChatManager::Update() {
  engine::World& w = world();
  timer += w.time().deltaTime;
  MarkRefusedLines();
  if (w.input().GetKey(engine::KeyCode::Return) || w.input().GetKey(engine::KeyCode::KeypadEnter)) SubmitChat();
  if (net::RoomSession::Of(w).InRoom()) {
    if (ChatContent) ChatContent->maxVisibleLines = _maximumMessages;
    // Drops one line per frame, so a burst shrinks over several frames; maxVisibleLines is set to
    // the same maximum meanwhile.
    if (static_cast<int>(_messages.size()) > _maximumMessages) _messages.erase(_messages.begin());
    // A rebuild at time 3.0 sets the delay to 3.5, and the next one comes on the first frame after
    // that.
    if (_buildDelay < w.time().time) {
      BuildChatContents();
      _buildDelay = w.time().time + 0.5;
    }
  } else if (!_messages.empty()) {
    _messages.clear();
    if (ChatContent) ChatContent->text.clear();
  }
  // This runs after the rebuild, so the display empties at the next one. The timer is not reset
  // here, only by a received line.
  if (timer > kChatSilenceSeconds) _messages.clear();
}

void ChatManager::SubmitChat() {
  if (!ChatInput) return;
  // The text is taken before the field is emptied below. Once emptied, a further call sends
  // nothing until something new is typed.
  std::string typed = ChatInput->text();
  if (!OnlyWhitespace(typed)) SendChat(typed);
  ChatInput->ActivateInputField();
  ChatInput->set_text("");
}

void ChatManager::SendChat(const std::string& msg) {
  if (!_view) {
    world().log().Warning(gameObject()->name() + ": the chat has no network view; the line is not sent");
    return;
  }
  _view->Call<&ChatManager::RPC_AddNewMessage>(net::RemoteTarget::All, net::RoomSession::Of(world()).nickName() + ": " + msg);
}

void ChatManager::RPC_AddNewMessage(std::string line, const engine::RpcInfo& info) {
  // The line carries its own "name: " as the sender wrote it; only the server's record of
  // who sent it is to be believed.
  if (info.senderActor != 0) {
    const std::string prefix = info.senderNickName + ": ";
    // If Bob sends "Ann: hi", the line becomes "Bob: Ann: hi". The prefix goes on before the cut,
    // so it counts towards the byte limit.
    if (line.compare(0, prefix.size(), prefix) != 0) line = prefix + line;
  }
  CutUtf8(line, kChatLineBytesLimit);
  _messages.push_back(std::move(line));
  // Update removes only one line per frame, so this bounds the list between frames: a 65th line
  // pushes out the oldest at once.
  if (_messages.size() > kChatHeldLinesLimit)
    _messages.erase(_messages.begin(), _messages.end() - static_cast<std::ptrdiff_t>(kChatHeldLinesLimit));
  timer = 0;
}

void ChatManager::BuildChatContents() {
  if (!ChatContent) return;
  std::string text;
  // Escaping here, not on receipt, leaves _messages in the form MarkRefusedLines compares against.
  for (const std::string& line : _messages) text += EscapeRichText(line) + "\n";
  ChatContent->text = std::move(text);
}

void ChatManager::Register(engine::TypeBuilder<ChatManager>& t) {
  t.field<&ChatManager::ChatInput>("ChatInput", engine::kRequiredRef)
      .field<&ChatManager::ChatContent>("ChatContent", engine::kRequiredRef)
      .field<&ChatManager::_maximumMessages>("_maximumMessages")
      .field<&ChatManager::timer>("timer", engine::kState)
      .field<&ChatManager::language>("language", engine::kState)
      .method<&ChatManager::SubmitChat>("SubmitChat")
      .method<&ChatManager::BuildChatContents>("BuildChatContents")
      .rpc<&ChatManager::RPC_AddNewMessage>("RPC_AddNewMessage", engine::RpcCaller::Anyone);
}

}  // namespace game
