#pragma once
// Makers of the client transports that need a library (kept out of the other headers).
#include <memory>
#include <string>

#include "net/protocol/transport.h"

namespace net {

/// An ENet link to "host:port": channel 0 reliable ordered, channel 1 unreliable sequenced.
/// Null with `error` set when the address cannot be resolved or the host not created.
std::unique_ptr<ClientTransport> MakeEnetTransport(const std::string& address, double connectTimeout,
                                                   std::string& error);

}  // namespace net
