#pragma once
// Holds the datagrams a UDP host writes during one service pass and sends them at its end,
// one per peer where they fit together: ENet answers every read with an acknowledgement
// datagram of its own, and a peer's acknowledgements then ride in the tick's data datagram.
// Also sends the pass's datagrams in batched system calls, and reads many datagrams a call
// for the host while the hold is active.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace server {

struct DatagramHoldStats {
  std::uint64_t written = 0;  // datagrams the host wrote while held
  std::uint64_t sent = 0;     // datagrams that left after merging
  std::uint64_t sentBytes = 0;  // their UDP payload
  std::uint64_t calls = 0;    // system calls that sent them
  std::uint64_t read = 0;       // datagrams read for the host while held
  std::uint64_t readCalls = 0;  // system calls that read them
  std::uint64_t oversized = 0;  // datagrams skipped for being larger than the host reads
  std::uint64_t injected = 0;   // datagrams given to the host besides the socket's
};

/// While a hold is active on this thread, every datagram the ENet host on `socket` writes is
/// kept; Release() merges each peer's datagrams and sends them. The host's reads of the socket
/// are served from batches read ahead; what a pass leaves unread waits for the next hold.
/// Other sockets are not touched.
class DatagramHold {
 public:
  explicit DatagramHold(int socket);
  ~DatagramHold();
  DatagramHold(const DatagramHold&) = delete;
  DatagramHold& operator=(const DatagramHold&) = delete;

  /// Starts holding this thread's writes to the socket (one hold per thread at a time).
  void Begin();
  /// Stops holding and sends what was held, merged per peer.
  void Release();
  const DatagramHoldStats& stats() const;
  /// Datagrams read ahead that the host has not taken yet (they are not in the socket).
  std::size_t readAhead() const;
  /// Gives the host a datagram to read in this hold before the socket's (one the server put
  /// off when it first came).
  void Inject(std::uint32_t host, std::uint16_t port, std::vector<std::uint8_t>&& bytes);
  /// The datagram the host read last was injected.
  bool lastWasInjected() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace server
