/*
 * Stores a run as a stream of records and gives it back frame by frame. RecordingWriter puts down
 * the magic, a version byte and a header record, then records that share one head layout, and End
 * closes the stream. Recording::Parse walks it front to back, decodes preferences, input and
 * actions once so that broken ones are refused at load, and returns null with an error text at the
 * first problem. Replayer indexes the parsed records by client and frame, or by client and link,
 * and answers what is due at its current frame.
 */
#include "apps/lanterns/lib/recording.h"

#include <filesystem>
#include <iterator>

#include "apps/lanterns/lib/recording_bytes.h"

namespace lanterns {

namespace {

constexpr char kMagic[4] = {'L', 'T', 'R', 'C'};
// A frame's input or a client's preferences never come near these; a file that claims more is broken.
constexpr std::uint32_t kMaxEventsPerRecord = 100000;
// A record's head holds the client in a single byte, so this limit cannot go above 255 without
// changing the format.
constexpr int kMaxClientsInFile = 64;

// Writes a count, then key, type byte and value per entry. The type bytes 0 (int), 1 (float) and 2
// (string) and the field order must stay in step with DecodePrefs.
void EncodePrefs(ByteWriter& w, const std::map<std::string, engine::PrefValue>& values) {
  w.U32(static_cast<std::uint32_t>(values.size()));
  for (const auto& [key, value] : values) {
    w.Str(key);
    if (auto* i = std::get_if<std::int32_t>(&value)) {
      w.U8(0);
      w.I32(*i);
    } else if (auto* f = std::get_if<float>(&value)) {
      w.U8(1);
      w.F32(*f);
    } else {
      w.U8(2);
      w.Str(std::get<std::string>(value));
    }
  }
}

}  // namespace

// Succeeds only when the bytes are used up exactly, so trailing data fails just as missing data
// does. Entries go into the map as they are read: keys already there remain, and a false result
// may leave it partly filled.
bool DecodePrefs(const std::vector<std::uint8_t>& bytes, std::map<std::string, engine::PrefValue>& out) {
  ByteReader r(bytes);
  std::uint32_t n = r.U32();
  // The count comes from the file, so it is bounded before the loop trusts it; the loop also stops
  // as soon as a read fails.
  if (n > kMaxEventsPerRecord) return false;
  for (std::uint32_t i = 0; i < n && r.ok(); ++i) {
    std::string key = r.Str();
    std::uint8_t type = r.U8();
    if (type == 0) out[key] = r.I32();
    else if (type == 1) out[key] = r.F32();
    else if (type == 2) out[key] = r.Str();
    else return false;
  }
  return r.ok() && r.done();
}

namespace {

/// Whether an input or action record decodes (checked once, at load).
bool RecordReads(const Record& r) {
  std::vector<engine::InputEvent> events;
  ScriptAction action;
  // Anything but Input is decoded as an action, so only those two kinds may be passed in.
  return r.kind == RecordKind::Input ? DecodeInput(r.bytes, events) : DecodeAction(r.bytes, action);
}

}  // namespace

// Appends to the list without clearing it, so several records can be gathered in one. The field
// order mirrors RecordingWriter::Input.
bool DecodeInput(const std::vector<std::uint8_t>& bytes, std::vector<engine::InputEvent>& out) {
  ByteReader r(bytes);
  std::uint32_t n = r.U32();
  if (n > kMaxEventsPerRecord) return false;
  for (std::uint32_t i = 0; i < n && r.ok(); ++i) {
    engine::InputEvent e{};
    std::uint8_t kind = r.U8();
    // Tested before the cast so that no event carries a kind outside the enum. A kind added after
    // ScreenSize needs this bound moved, or its recordings will not load.
    if (kind > static_cast<std::uint8_t>(engine::InputEvent::Kind::ScreenSize)) return false;
    e.kind = static_cast<engine::InputEvent::Kind>(kind);
    e.id = r.I32();
    e.position.x = r.F32();
    e.position.y = r.F32();
    std::uint32_t key = r.U32();
    if (key > static_cast<std::uint32_t>(engine::KeyCode::Last)) return false;
    e.key = static_cast<engine::KeyCode>(key);
    e.axis = r.Str();
    e.value = r.F32();
    out.push_back(std::move(e));
  }
  return r.ok() && r.done();
}

bool DecodeAction(const std::vector<std::uint8_t>& bytes, ScriptAction& out) {
  ByteReader r(bytes);
  std::uint8_t kind = r.U8();
  // Room is the upper bound here, so a new action kind placed after it needs this test changed
  // too.
  if (kind > static_cast<std::uint8_t>(ScriptAction::Kind::Room)) return false;
  out.kind = static_cast<ScriptAction::Kind>(kind);
  out.target = r.Str();
  out.text = r.Str();
  out.number = r.F64();
  return r.ok() && r.done();
}

// Opening truncates a file already at the path. If that fails, the error is set and no header is
// written.
RecordingWriter::RecordingWriter(const std::string& path, std::uint64_t seed, int clients, const std::string& build,
                                 bool ads, bool profiles)
    : path_(path), file_(path, std::ios::binary | std::ios::trunc) {
  if (!file_) {
    error_ = "cannot write the recording " + path;
    return;
  }
  file_.write(kMagic, 4);
  file_.put(static_cast<char>(kRecordingVersion));
  ByteWriter w;
  w.U64(seed);
  w.U32(static_cast<std::uint32_t>(clients));
  w.Str(build);
  // Bit 0 is ads and bit 1 is profiles, so profiles alone gives 2 and both give 3; Parse takes
  // them apart the same way.
  w.U8((ads ? 1 : 0) | (profiles ? 2 : 0));
  Write(RecordKind::Header, 0, 0, w.bytes);
}

RecordingWriter::~RecordingWriter() = default;

void RecordingWriter::Write(RecordKind kind, int client, long frame, const std::vector<std::uint8_t>& bytes) {
  // Nothing is added after an error or after End, which keeps the End record last in the file.
  if (!ok() || ended_) return;
  if (bytes.size() > kMaxRecordBytes) {
    error_ = "a record of " + std::to_string(bytes.size()) + " bytes is too large for the recording";
    return;
  }
  ByteWriter head;
  head.U8(static_cast<std::uint8_t>(kind));
  head.U8(static_cast<std::uint8_t>(client));
  head.U32(static_cast<std::uint32_t>(frame));
  head.U32(static_cast<std::uint32_t>(bytes.size()));
  file_.write(reinterpret_cast<const char*>(head.bytes.data()), static_cast<std::streamsize>(head.bytes.size()));
  file_.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!file_) error_ = "writing the recording " + path_ + " failed";
}

// The frame decides how Parse files this: at frame 0 the values become the client's starting
// preferences, later they are a record replayed at that frame.
void RecordingWriter::Prefs(int client, const std::map<std::string, engine::PrefValue>& values, long frame) {
  ByteWriter w;
  EncodePrefs(w, values);
  Write(RecordKind::Prefs, client, frame, w.bytes);
}

void RecordingWriter::Input(int client, long frame, const std::vector<engine::InputEvent>& events) {
  // A frame without input leaves no record, and InputDue returns an empty list for it all the
  // same.
  if (events.empty()) return;
  ByteWriter w;
  w.U32(static_cast<std::uint32_t>(events.size()));
  for (const engine::InputEvent& e : events) {
    w.U8(static_cast<std::uint8_t>(e.kind));
    w.I32(e.id);
    w.F32(e.position.x);
    w.F32(e.position.y);
    w.U32(static_cast<std::uint32_t>(e.key));
    w.Str(e.axis);
    w.F32(e.value);
  }
  Write(RecordKind::Input, client, frame, w.bytes);
}

void RecordingWriter::Action(int client, long frame, const ScriptAction& a) {
  ByteWriter w;
  w.U8(static_cast<std::uint8_t>(a.kind));
  w.Str(a.target);
  w.Str(a.text);
  w.F64(a.number);
  Write(RecordKind::Action, client, frame, w.bytes);
}

void RecordingWriter::Restart(int client, long frame) { Write(RecordKind::Restart, client, frame, {}); }

void RecordingWriter::End(long frames) {
  // The frame field of this record carries the length of the run. It must be written before the
  // ended flag is set, since Write does nothing afterwards; without it Parse refuses the file.
  Write(RecordKind::End, 0, frames, {});
  ended_ = true;
  file_.flush();
  file_.close();
}

std::shared_ptr<const Recording> Recording::Load(const std::string& path, std::string& error) {
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    error = "cannot read the recording " + path + ": " + ec.message();
    return nullptr;
  }
  // Checked before the buffer is allocated, so an oversized file costs no memory.
  if (size > kMaxRecordingBytes) {
    error = "the recording " + path + " is larger than " + std::to_string(kMaxRecordingBytes >> 20) + " MB";
    return nullptr;
  }
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
    error = "cannot read the recording " + path;
    return nullptr;
  }
  auto r = Parse(bytes, error);
  if (!r) error = path + ": " + error;
  return r;
}

std::shared_ptr<const Recording> Recording::Parse(const std::vector<std::uint8_t>& bytes, std::string& error) {
  // Five bytes are the magic and the version. The size test comes first so that the comparison and
  // the read of byte 4 stay inside the buffer.
  if (bytes.size() < 5 || !std::equal(kMagic, kMagic + 4, bytes.begin())) {
    error = "not a recording of this game";
    return nullptr;
  }
  if (bytes[4] != kRecordingVersion) {
    error = "a recording of version " + std::to_string(bytes[4]) + "; this build reads version " +
            std::to_string(kRecordingVersion);
    return nullptr;
  }
  auto rec = std::make_shared<Recording>();
  ByteReader r(bytes.data() + 5, bytes.size() - 5);
  bool header = false, ended = false;
  long lastFrame = 0;
  // Reading stops at the End record; bytes that follow it are not looked at.
  while (!r.done() && !ended) {
    Record record;
    record.kind = static_cast<RecordKind>(r.U8());
    record.client = r.U8();
    record.frame = static_cast<long>(r.U32());
    std::uint32_t size = r.U32();
    // A head that is cut off leaves the loop and is reported by the check after it.
    if (!r.ok()) break;
    if (size > kMaxRecordBytes) {
      error = "a record at frame " + std::to_string(record.frame) + " claims " + std::to_string(size) +
              " bytes, more than any record may hold";
      return nullptr;
    }
    if (size > r.left()) {
      error = "the recording ends early: a record at frame " + std::to_string(record.frame) + " claims " +
              std::to_string(size) + " bytes, more than the file holds";
      return nullptr;
    }
    ByteWriter raw;
    for (std::uint32_t i = 0; i < size; ++i) raw.U8(r.U8());
    record.bytes = std::move(raw.bytes);
    // Starting preferences are exempt from the time order and do not move lastFrame: frames 0, 5,
    // then preferences at 0, then 5 are accepted, while an input at 5 followed by one at 3 is
    // refused.
    const bool startingPrefs = record.kind == RecordKind::Prefs && record.frame == 0;
    if (record.frame < lastFrame && !startingPrefs) {
      error = "records go back in time at frame " + std::to_string(record.frame);
      return nullptr;
    }
    if (!startingPrefs) lastFrame = record.frame;
    if (!header && record.kind != RecordKind::Header) {
      error = "the recording has no header";
      return nullptr;
    }
    // End is exempt because the writer gives it client 0. The header, also client 0, passes
    // because this test applies only once a header has been read.
    if (header && (record.client < 1 || record.client > rec->clients) && record.kind != RecordKind::End) {
      error = "a record for client " + std::to_string(record.client) + " of a run of " + std::to_string(rec->clients);
      return nullptr;
    }
    switch (record.kind) {
      case RecordKind::Header: {
        ByteReader h(record.bytes);
        rec->seed = h.U64();
        rec->clients = static_cast<int>(h.U32());
        rec->build = h.Str();
        const std::uint8_t flags = h.U8();
        rec->ads = (flags & 1) != 0;
        rec->profiles = (flags & 2) != 0;
        // The flag is still false for the first header, so finding it set here means a second one,
        // which is refused.
        if (header || !h.ok() || rec->clients < 1 || rec->clients > kMaxClientsInFile) {
          error = "the recording's header is broken";
          return nullptr;
        }
        header = true;
        break;
      }
      case RecordKind::Prefs: {
        std::map<std::string, engine::PrefValue> values;
        if (!DecodePrefs(record.bytes, values)) {
          error = "client " + std::to_string(record.client) + "'s preferences are broken";
          return nullptr;
        }
        // Starting preferences are kept decoded, and a later set for the same client replaces the
        // earlier one. Others stay as raw bytes that PrefsDue decodes again.
        if (startingPrefs) rec->prefs[record.client] = std::move(values);
        else rec->records.push_back(std::move(record));
        break;
      }
      case RecordKind::End:
        rec->frames = record.frame;
        ended = true;
        break;
      case RecordKind::Input:
      case RecordKind::Action:
        if (!RecordReads(record)) {
          error = "client " + std::to_string(record.client) + "'s record at frame " + std::to_string(record.frame) +
                  " is broken";
          return nullptr;
        }
        rec->records.push_back(std::move(record));
        break;
      // These bodies are kept without being decoded, so a malformed one does not fail the load.
      case RecordKind::Connect:
      case RecordKind::Packets:
      case RecordKind::Link:
      case RecordKind::RoundTrip:
      case RecordKind::Restart:
        rec->records.push_back(std::move(record));
        break;
      // The kind was cast from an arbitrary byte, so values outside the enum end up here.
      default:
        error = "an unknown kind of record (" + std::to_string(static_cast<int>(record.kind)) + ") at frame " +
                std::to_string(record.frame);
        return nullptr;
    }
  }
  if (!r.ok() || !ended) {
    error = "the recording ends early (cut short while it was written?)";
    return nullptr;
  }
  return rec;
}

// The indexes hold pointers into the recording's own records; sharing ownership of the const
// recording keeps them valid. Records stay in file order within each list, Connect records are
// left out, and one whose link number cannot be read is dropped.
Replayer::Replayer(std::shared_ptr<const Recording> recording) : recording_(std::move(recording)) {
  for (const Record& r : recording_->records) {
    if (r.kind == RecordKind::Connect) continue;
    if (r.kind == RecordKind::Packets || r.kind == RecordKind::Link || r.kind == RecordKind::RoundTrip) {
      ByteReader b(r.bytes);
      const std::uint32_t link = b.U32();
      if (b.ok()) byLink_[{r.client, static_cast<int>(link)}].push_back(&r);
    } else {
      byClientFrame_[{r.client, r.frame}].push_back(&r);
    }
  }
}

// Like the other lookups by frame, this matches the current frame exactly and removes nothing:
// asking twice gives the same answer, and a frame passed over is not caught up on.
bool Replayer::RestartDue(int client) const {
  auto it = byClientFrame_.find({client, frame_});
  if (it == byClientFrame_.end()) return false;
  for (const Record* r : it->second)
    if (r->kind == RecordKind::Restart) return true;
  return false;
}

std::vector<ScriptAction> Replayer::ActionsDue(int client) const {
  std::vector<ScriptAction> out;
  auto it = byClientFrame_.find({client, frame_});
  if (it == byClientFrame_.end()) return out;
  for (const Record* r : it->second) {
    ScriptAction a;
    if (r->kind == RecordKind::Action && DecodeAction(r->bytes, a)) out.push_back(std::move(a));
  }
  return out;
}

std::vector<engine::InputEvent> Replayer::InputDue(int client) const {
  std::vector<engine::InputEvent> out;
  auto it = byClientFrame_.find({client, frame_});
  if (it == byClientFrame_.end()) return out;
  // Several input records of one frame join up in file order. A failed decode may have appended
  // some events already, so the whole list is emptied.
  for (const Record* r : it->second)
    if (r->kind == RecordKind::Input && !DecodeInput(r->bytes, out)) out.clear();
  return out;
}

// The first preferences record of the frame decides, and the map is left untouched when there is
// none. Starting preferences do not appear here, since Parse keeps them apart from the records.
bool Replayer::PrefsDue(int client, std::map<std::string, engine::PrefValue>& out) const {
  auto it = byClientFrame_.find({client, frame_});
  if (it == byClientFrame_.end()) return false;
  for (const Record* r : it->second)
    if (r->kind == RecordKind::Prefs) {
      out.clear();
      return DecodePrefs(r->bytes, out);
    }
  return false;
}

// Returns the link's records for the whole run, not just the current frame. The shared empty list
// gives the returned reference something lasting to point at when the link is unknown.
const std::vector<const Record*>& Replayer::LinkRecords(int client, int link) const {
  static const std::vector<const Record*> none;
  auto it = byLink_.find({client, link});
  return it == byLink_.end() ? none : it->second;
}

}  // namespace lanterns
