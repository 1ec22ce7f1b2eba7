#pragma once
// The client's embedded room server: with no server address, a client plays against a room
// server running in its own process. The room client only knows transports; this wires the
// in-process server to it.
#include <memory>

namespace engine { class ContentLibrary; }
namespace net { class Link; }
namespace server {
class LocalServer;
struct ServerOptions;
}  // namespace server

namespace lanterns {

/// Server options that accept exactly the content's templates.
server::ServerOptions EmbeddedServerOptions(const engine::ContentLibrary& content);
/// Connects `rc` to `shared` when its region has no address (clients that should meet share one).
void UseEmbeddedServer(net::Link& link, std::shared_ptr<server::LocalServer> shared);
/// The same with a server of the client's own, made at its first connection for the world's
/// content at that time.
void UseOwnEmbeddedServer(net::Link& link);

}  // namespace lanterns
