#include "server/datagram_hold.h"

#include <enet/enet.h>
#include <errno.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <unordered_map>
#include <vector>

namespace server {

namespace {

// A datagram starts with the peer id (its top bits flag a send time and compression), then
// the send time when flagged, then whole commands: two datagrams to one peer concatenate.
constexpr std::uint16_t kSentTimeFlag = ENET_PROTOCOL_HEADER_FLAG_SENT_TIME;
constexpr std::uint16_t kCompressedFlag = ENET_PROTOCOL_HEADER_FLAG_COMPRESSED;
constexpr std::uint16_t kFlags = kSentTimeFlag | kCompressedFlag;
// Merged datagrams stay within what one Ethernet frame carries.
constexpr std::size_t kMergedBytes = 1400;
constexpr std::size_t kCallBatch = 256;
// Datagrams read with one system call, each up to the largest datagram ENet takes.
constexpr std::size_t kReadBatch = 64;
constexpr std::size_t kReadBytes = ENET_PROTOCOL_MAXIMUM_MTU;

struct Datagram {
  std::uint64_t to = 0;          // address and port
  std::vector<std::uint8_t> bytes;
};

std::uint16_t Read16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }
void Write16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 8);
  p[1] = static_cast<std::uint8_t>(v);
}
std::size_t HeaderSize(std::uint16_t word) { return word & kSentTimeFlag ? 4 : 2; }

int SendNow(ENetSocket socket, const ENetAddress* address, const ENetBuffer* buffers, std::size_t count) {
  msghdr msg{};
  sockaddr_in sin{};
  if (address) {
    sin.sin_family = AF_INET;
    sin.sin_port = htons(address->port);
    sin.sin_addr.s_addr = address->host;
    msg.msg_name = &sin;
    msg.msg_namelen = sizeof sin;
  }
  msg.msg_iov = reinterpret_cast<iovec*>(const_cast<ENetBuffer*>(buffers));
  msg.msg_iovlen = count;
  ssize_t sent = sendmsg(socket, &msg, MSG_NOSIGNAL);
  if (sent == -1) return errno == EWOULDBLOCK ? 0 : -1;
  return static_cast<int>(sent);
}

}  // namespace

struct DatagramHold::Impl {
  int socket;
  bool active = false;
  std::vector<Datagram> held;  // entries past `used` keep their memory for the next pass
  std::size_t used = 0;
  // (address, port, peer id) -> that peer's latest entry: several peers may share an address
  // (one host with many connections, or players behind one router).
  std::unordered_map<std::uint64_t, std::size_t> lastTo;
  DatagramHoldStats stats;
  std::vector<std::uint8_t> scratch;  // the datagram being held
  // Datagrams read ahead: [nextRead, readCount) are still the host's to take.
  std::vector<std::uint8_t> readBytes;
  std::vector<mmsghdr> readMsgs;
  std::vector<iovec> readIov;
  std::vector<sockaddr_in> readFrom;
  std::size_t nextRead = 0, readCount = 0;
  // Datagrams injected for this hold, read before the socket's.
  std::deque<Datagram> injected;
  bool lastInjected = false;

  int Hold(const ENetAddress* address, const ENetBuffer* buffers, std::size_t count);
  int Receive(ENetAddress* address, ENetBuffer* buffers, std::size_t count);
};

namespace {
// The holds active on this thread, one per socket. Plumbing of the UDP host only: it lives
// for one call and holds no game or client state.
thread_local std::vector<DatagramHold::Impl*> t_holds;
DatagramHold::Impl* HoldOf(int socket) {
  for (DatagramHold::Impl* h : t_holds)
    if (h->socket == socket) return h;
  return nullptr;
}
}  // namespace

int DatagramHold::Impl::Hold(const ENetAddress* address, const ENetBuffer* buffers, std::size_t count) {
  scratch.clear();
  for (std::size_t i = 0; i < count; ++i) {
    auto* p = static_cast<const std::uint8_t*>(buffers[i].data);
    scratch.insert(scratch.end(), p, p + buffers[i].dataLength);
  }
  ++stats.written;
  std::uint64_t to = address ? (std::uint64_t{address->host} << 16 | address->port) : 0;
  std::uint64_t key = to << 16;
  // A connection still being made has no peer id yet: each of its datagrams stands alone, or
  // two connects from one host would arrive as one.
  bool known = scratch.size() >= 2 && (Read16(scratch.data()) & ENET_PROTOCOL_MAXIMUM_PEER_ID) != ENET_PROTOCOL_MAXIMUM_PEER_ID;
  if (known) {
    std::uint16_t word = Read16(scratch.data());
    std::size_t header = HeaderSize(word);
    key |= word & ~kFlags;
    auto it = lastTo.find(key);
    if (it != lastTo.end() && scratch.size() >= header && !(word & kCompressedFlag)) {
      std::vector<std::uint8_t>& prev = held[it->second].bytes;
      std::uint16_t prevWord = Read16(prev.data());
      bool samePeer = (prevWord & ~kFlags) == (word & ~kFlags) && !(prevWord & kCompressedFlag);
      if (samePeer && prev.size() + scratch.size() - header + 2 <= kMergedBytes) {
        if (word & kSentTimeFlag) {
          // The later send time stands for both datagrams' commands.
          if (!(prevWord & kSentTimeFlag)) prev.insert(prev.begin() + 2, 2, 0);
          Write16(prev.data(), prevWord | kSentTimeFlag);
          prev[2] = scratch[2];
          prev[3] = scratch[3];
        }
        prev.insert(prev.end(), scratch.begin() + static_cast<std::ptrdiff_t>(header), scratch.end());
        return static_cast<int>(scratch.size());
      }
    }
  }
  if (used == held.size()) held.emplace_back();
  Datagram& d = held[used];
  d.to = to;
  d.bytes.assign(scratch.begin(), scratch.end());
  if (known) lastTo[key] = used;
  ++used;
  return static_cast<int>(scratch.size());
}

int DatagramHold::Impl::Receive(ENetAddress* address, ENetBuffer* buffers, std::size_t count) {
  lastInjected = false;
  while (!injected.empty()) {
    Datagram d = std::move(injected.front());
    injected.pop_front();
    std::size_t room = 0;
    for (std::size_t i = 0; i < count; ++i) room += buffers[i].dataLength;
    if (d.bytes.size() > room) continue;
    const std::uint8_t* data = d.bytes.data();
    for (std::size_t i = 0, left = d.bytes.size(); i < count && left > 0; ++i) {
      std::size_t n = std::min(left, buffers[i].dataLength);
      std::memcpy(buffers[i].data, data, n);
      data += n;
      left -= n;
    }
    if (address) {
      address->host = static_cast<std::uint32_t>(d.to >> 16);
      address->port = static_cast<std::uint16_t>(d.to & 0xFFFF);
    }
    lastInjected = true;
    return static_cast<int>(d.bytes.size());
  }
  for (;;) {
    if (nextRead == readCount) {
      if (readMsgs.empty()) {
        readBytes.resize(kReadBatch * kReadBytes);
        readMsgs.resize(kReadBatch);
        readIov.resize(kReadBatch);
        readFrom.resize(kReadBatch);
      }
      for (std::size_t i = 0; i < kReadBatch; ++i) {
        readIov[i] = iovec{readBytes.data() + i * kReadBytes, kReadBytes};
        readMsgs[i] = mmsghdr{};
        readMsgs[i].msg_hdr.msg_name = &readFrom[i];
        readMsgs[i].msg_hdr.msg_namelen = sizeof readFrom[i];
        readMsgs[i].msg_hdr.msg_iov = &readIov[i];
        readMsgs[i].msg_hdr.msg_iovlen = 1;
      }
      nextRead = readCount = 0;
      int got = recvmmsg(socket, readMsgs.data(), kReadBatch, MSG_DONTWAIT, nullptr);
      ++stats.readCalls;
      if (got < 0) return errno == EWOULDBLOCK || errno == EAGAIN || errno == EINTR ? 0 : -1;
      if (got == 0) return 0;
      readCount = static_cast<std::size_t>(got);
    }
    mmsghdr& m = readMsgs[nextRead];
    const std::uint8_t* data = readBytes.data() + nextRead * kReadBytes;
    ++nextRead;
    std::size_t room = 0;
    for (std::size_t i = 0; i < count; ++i) room += buffers[i].dataLength;
    // ENet would end the whole pass on a datagram too big for it; skipping it lets the
    // datagrams behind it be read.
    if ((m.msg_hdr.msg_flags & MSG_TRUNC) || m.msg_len > room) {
      ++stats.oversized;
      continue;
    }
    std::size_t left = m.msg_len;
    for (std::size_t i = 0; i < count && left > 0; ++i) {
      std::size_t n = std::min(left, buffers[i].dataLength);
      std::memcpy(buffers[i].data, data, n);
      data += n;
      left -= n;
    }
    if (address) {
      address->host = readFrom[nextRead - 1].sin_addr.s_addr;
      address->port = ntohs(readFrom[nextRead - 1].sin_port);
    }
    ++stats.read;
    return static_cast<int>(m.msg_len);
  }
}

DatagramHold::DatagramHold(int socket) : impl_(std::make_unique<Impl>()) { impl_->socket = socket; }
DatagramHold::~DatagramHold() {
  if (impl_->active) Release();
}

void DatagramHold::Begin() {
  if (impl_->active) return;
  impl_->active = true;
  t_holds.push_back(impl_.get());
}

void DatagramHold::Release() {
  Impl& h = *impl_;
  if (!h.active) return;
  std::erase(t_holds, &h);
  h.active = false;
  h.injected.clear();  // what the host did not read in its pass is not kept
  std::vector<mmsghdr> msgs(std::min(h.used, kCallBatch));
  std::vector<sockaddr_in> names(msgs.size());
  std::vector<iovec> iov(msgs.size());
  for (std::size_t start = 0; start < h.used; start += kCallBatch) {
    std::size_t n = std::min(kCallBatch, h.used - start);
    for (std::size_t i = 0; i < n; ++i) {
      Datagram& d = h.held[start + i];
      names[i] = sockaddr_in{};
      names[i].sin_family = AF_INET;
      names[i].sin_addr.s_addr = static_cast<std::uint32_t>(d.to >> 16);
      names[i].sin_port = htons(static_cast<std::uint16_t>(d.to & 0xFFFF));
      iov[i] = iovec{d.bytes.data(), d.bytes.size()};
      msgs[i] = mmsghdr{};
      msgs[i].msg_hdr.msg_name = &names[i];
      msgs[i].msg_hdr.msg_namelen = sizeof names[i];
      msgs[i].msg_hdr.msg_iov = &iov[i];
      msgs[i].msg_hdr.msg_iovlen = 1;
    }
    // A datagram the kernel refuses is lost as ENet's own would be; reliable ones are resent.
    for (std::size_t done = 0; done < n;) {
      int r = sendmmsg(h.socket, msgs.data() + done, static_cast<unsigned>(n - done), MSG_NOSIGNAL);
      ++h.stats.calls;
      if (r <= 0) {
        if (r < 0 && errno == EWOULDBLOCK) break;
        ++done;  // skip the one that failed
        continue;
      }
      h.stats.sent += static_cast<std::uint64_t>(r);
      for (int i = 0; i < r; ++i) h.stats.sentBytes += msgs[done + static_cast<std::size_t>(i)].msg_len;
      done += static_cast<std::size_t>(r);
    }
  }
  h.used = 0;
  h.lastTo.clear();
}

const DatagramHoldStats& DatagramHold::stats() const { return impl_->stats; }
std::size_t DatagramHold::readAhead() const { return impl_->readCount - impl_->nextRead; }

void DatagramHold::Inject(std::uint32_t host, std::uint16_t port, std::vector<std::uint8_t>&& bytes) {
  Datagram& d = impl_->injected.emplace_back();
  d.to = std::uint64_t{host} << 16 | port;
  d.bytes = std::move(bytes);
  ++impl_->stats.injected;
}
bool DatagramHold::lastWasInjected() const { return impl_->lastInjected; }

}  // namespace server

// ENet writes every datagram through this function; it is replaced here so that a held
// service pass can keep them. Without a hold it sends at once, as ENet's own does.
extern "C" __attribute__((visibility("default"))) int enet_socket_send(ENetSocket socket, const ENetAddress* address,
                                                                        const ENetBuffer* buffers, size_t count) {
  if (server::DatagramHold::Impl* h = server::t_holds.empty() ? nullptr : server::HoldOf(socket))
    return h->Hold(address, buffers, count);
  return server::SendNow(socket, address, buffers, count);
}

// ENet reads every datagram through this one as well: a held pass reads in batches. Without a
// hold it reads one datagram, as ENet's own does.
extern "C" __attribute__((visibility("default"))) int enet_socket_receive(ENetSocket socket, ENetAddress* address,
                                                                           ENetBuffer* buffers, size_t count) {
  if (server::DatagramHold::Impl* h = server::t_holds.empty() ? nullptr : server::HoldOf(socket))
    return h->Receive(address, buffers, count);
  msghdr msg{};
  sockaddr_in sin{};
  if (address) {
    msg.msg_name = &sin;
    msg.msg_namelen = sizeof sin;
  }
  msg.msg_iov = reinterpret_cast<iovec*>(buffers);
  msg.msg_iovlen = count;
  ssize_t got = recvmsg(socket, &msg, MSG_NOSIGNAL);
  if (got == -1) return errno == EWOULDBLOCK ? 0 : -1;
  if (msg.msg_flags & MSG_TRUNC) return -1;
  if (address) {
    address->host = sin.sin_addr.s_addr;
    address->port = ntohs(sin.sin_port);
  }
  return static_cast<int>(got);
}
