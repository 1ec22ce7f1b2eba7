// The two ends of a recorded link: a tap that writes down what a real link delivers, and a
// stand-in that delivers it again, frame for frame, with nothing behind it.
#include "apps/lanterns/lib/recording.h"
#include "apps/lanterns/lib/recording_bytes.h"

namespace lanterns {

namespace {

// Forwards each call to the inner transport and writes down only what comes back. It holds a
// reference to the writer and a pointer to the frame counter, so both must outlive it.
class TapTransport : public net::ClientTransport {
 public:
  TapTransport(RecordingWriter& out, int client, int link, std::unique_ptr<net::ClientTransport> inner, const long* frame)
      : out_(out), client_(client), link_(link), inner_(std::move(inner)), frame_(frame) {}
  // Not recorded: in a replay the client makes its own sends again.
  void Send(net::proto::Channel channel, std::vector<std::uint8_t> bytes) override {
    inner_->Send(channel, std::move(bytes));
  }
  void Flush(double now) override {
    inner_->Flush(now);
    // The room client reads the estimate right after each flush.
    std::optional<int> rtt = inner_->RoundTripMs();
    // Only a change is written; lastRtt_ starts empty, so a link that has no estimate yet adds no
    // record.
    if (rtt != lastRtt_) {
      lastRtt_ = rtt;
      ByteWriter w;
      w.U32(static_cast<std::uint32_t>(link_));
      // -1 stands for no estimate; ApplyRtt turns a negative number back into an empty one.
      w.I32(rtt ? *rtt : -1);
      out_.Write(RecordKind::RoundTrip, client_, *frame_, w.bytes);
    }
  }
  void Poll(double now, std::vector<net::Packet>& in) override {
    // The vector may already hold packets, and only those added by this poll belong to the link: 2
    // before and 5 after gives a count of 3.
    const std::size_t before = in.size();
    inner_->Poll(now, in);
    if (in.size() > before) {
      ByteWriter w;
      w.U32(static_cast<std::uint32_t>(link_));
      w.U32(static_cast<std::uint32_t>(in.size() - before));
      for (std::size_t i = before; i < in.size(); ++i) {
        w.U8(static_cast<std::uint8_t>(in[i].channel));
        w.Raw(in[i].bytes);
      }
      out_.Write(RecordKind::Packets, client_, *frame_, w.bytes);
    }
    // Noted after the packets, so a replay hands over the last packets of a frame before the state
    // change that came with them.
    NoteState();
  }
  net::LinkState state() const override { return inner_->state(); }
  std::string disconnectReason() const override { return inner_->disconnectReason(); }
  void Close() override {
    inner_->Close();
    NoteState();
  }
  std::optional<int> RoundTripMs() const override { return inner_->RoundTripMs(); }

 private:
  // Compares the state alone, so a reason is stored only together with a state change.
  void NoteState() {
    net::LinkState s = inner_->state();
    if (s == lastState_) return;
    lastState_ = s;
    ByteWriter w;
    w.U32(static_cast<std::uint32_t>(link_));
    w.U8(static_cast<std::uint8_t>(s));
    w.Str(inner_->disconnectReason());
    out_.Write(RecordKind::Link, client_, *frame_, w.bytes);
  }
  RecordingWriter& out_;
  int client_, link_;
  std::unique_ptr<net::ClientTransport> inner_;
  const long* frame_;
  std::optional<int> lastRtt_;
  // ReplayTransport starts from the same state, so nothing needs writing until the link leaves it.
  net::LinkState lastState_ = net::LinkState::Connecting;
};

// Walks one link's records with a single cursor that only moves forward; Flush, Poll and Close
// each consume the due records they handle. The records and the frame counter are borrowed from
// the Replayer, which must outlive this transport.
class ReplayTransport : public net::ClientTransport {
 public:
  ReplayTransport(const std::vector<const Record*>& records, const long* frame) : records_(records), frame_(frame) {}
  void Send(net::proto::Channel, std::vector<std::uint8_t>) override {}  // the recording has the answers
  // Within a frame the tap wrote what a poll brought before what the flush after it noted.
  void Flush(double) override {
    for (; next_ < records_.size() && records_[next_]->frame <= *frame_ && records_[next_]->kind == RecordKind::RoundTrip;
         ++next_)
      ApplyRtt(*records_[next_]);
  }
  void Poll(double, std::vector<net::Packet>& in) override {
    for (; next_ < records_.size(); ++next_) {
      const Record& r = *records_[next_];
      // This frame's estimate is left for Flush, while one from an earlier frame is applied here
      // so it cannot block the cursor. With packets at 10, an estimate at 10 and packets at 11,
      // the poll at 10 stops at the estimate, Flush applies it, and the poll at 11 continues.
      if (r.frame > *frame_ || (r.frame == *frame_ && r.kind == RecordKind::RoundTrip)) break;
      if (r.kind == RecordKind::Packets) {
        ByteReader b(r.bytes);
        b.U32();  // the link, already sorted by
        std::uint32_t n = b.U32();
        // A count larger than the record holds ends at the first failed read, and the incomplete
        // packet is dropped.
        for (std::uint32_t i = 0; i < n && b.ok(); ++i) {
          net::Packet p;
          p.channel = static_cast<net::proto::Channel>(b.U8() & 1);
          p.bytes = b.Raw();
          if (b.ok()) in.push_back(std::move(p));
        }
      } else if (r.kind == RecordKind::Link) {
        ApplyLink(r);
      } else {
        ApplyRtt(r);
      }
    }
  }
  net::LinkState state() const override { return state_; }
  std::string disconnectReason() const override { return reason_; }
  void Close() override {
    // A close the client asked for: the recorded link ended the same way at the same frame.
    for (; next_ < records_.size() && records_[next_]->frame <= *frame_ && records_[next_]->kind == RecordKind::Link; ++next_)
      ApplyLink(*records_[next_]);
    // With no link record due, the client still sees its link closed at once.
    if (state_ != net::LinkState::Disconnected) state_ = net::LinkState::Disconnected;
  }
  std::optional<int> RoundTripMs() const override { return rtt_; }

 private:
  void ApplyLink(const Record& r) {
    ByteReader b(r.bytes);
    b.U32();
    std::uint8_t s = b.U8();
    std::string why = b.Str();
    // The range is checked before the cast, so a byte beyond the last state leaves both state and
    // reason as they were.
    if (!b.ok() || s > static_cast<std::uint8_t>(net::LinkState::Disconnected)) return;
    state_ = static_cast<net::LinkState>(s);
    reason_ = why;
  }
  void ApplyRtt(const Record& r) {
    ByteReader b(r.bytes);
    b.U32();
    std::int32_t v = b.I32();
    if (b.ok()) rtt_ = v < 0 ? std::nullopt : std::optional<int>(v);
  }
  const std::vector<const Record*>& records_;
  const long* frame_;
  std::size_t next_ = 0;
  net::LinkState state_ = net::LinkState::Connecting;
  std::string reason_;
  std::optional<int> rtt_;
};

}  // namespace

std::unique_ptr<net::ClientTransport> RecordingWriter::Tap(int client, std::unique_ptr<net::ClientTransport> inner,
                                                           const long* frame) {
  Write(RecordKind::Connect, client, *frame, {});
  // Numbers count from 0 for each client, as the map creates a missing entry as zero. NextLink
  // counts the same way, so a client's links must be reopened in the recorded order for each to
  // get its own records.
  const int link = links_[client]++;
  return std::make_unique<TapTransport>(*this, client, link, std::move(inner), frame);
}

std::unique_ptr<net::ClientTransport> Replayer::NextLink(int client) {
  int link = nextLink_[client]++;
  return std::make_unique<ReplayTransport>(LinkRecords(client, link), &frame_);
}

}  // namespace lanterns
