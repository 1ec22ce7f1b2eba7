/*
 * Gives a net::Link a callback that returns a connection to an in-process room server, timed by
 * the connecting world's realtimeSinceStartup. One form captures a server passed in, the other
 * builds its own when first called.
 */
#include "apps/lanterns/lib/embedded_server.h"

#include "engine/content/content_library.h"
#include "engine/core/world.h"
#include "net/room_client.h"
#include "server/local_server.h"

namespace lanterns {

server::ServerOptions EmbeddedServerOptions(const engine::ContentLibrary& content) {
  server::ServerOptions o;
  for (const engine::Template* t : content.AllTemplates()) o.templateNames.push_back(t->name());
  return o;
}

void UseEmbeddedServer(net::Link& link, std::shared_ptr<server::LocalServer> shared) {
  link.UseEmbeddedServer([shared = std::move(shared)](engine::World& w) {
    return shared->ConnectAt(w.time().realtimeSinceStartup);
  });
}

void UseOwnEmbeddedServer(net::Link& link) {
  link.UseEmbeddedServer([own = std::shared_ptr<server::LocalServer>()](engine::World& w) mutable {
    // Kept in the lambda's own state, so later calls reuse the server made here, along with the
    // template names of that first call.
    if (!own)
      own = std::make_shared<server::LocalServer>(w.content() ? EmbeddedServerOptions(*w.content())
                                                              : server::ServerOptions{});
    return own->ConnectAt(w.time().realtimeSinceStartup);
  });
}

}  // namespace lanterns
