/*
 * Ties the fields of a ServerOptions to command-line options that share one help group. The order
 * of calls matters: the caller sets its defaults in the struct, calls this, parses, and only then
 * copies the struct for its hosts, since parsing is what writes the values. A copy taken earlier
 * would hold the defaults.
 */
#include "limit_options.h"

// The options keep references to the fields of `o`, so `o` must stay alive and in place until
// parsing is over.
void AddLimitOptions(CLI::App& app, server::ServerOptions& o) {
  // Taking the field as auto& lets one helper serve every field type, and CLI11 converts the text
  // by that type. capture_default_str() reads the field at this moment, so a default changed after
  // this call would not show in --help.
  auto add = [&](const char* name, auto& field, const char* what) {
    app.add_option(name, field, what)->capture_default_str()->group("Limits");
  };
  add("--tick-hz", o.tickHz, "Sends per second to each peer, all its messages in one flush (0: every pass)");
  add("--max-connections", o.maxConnections, "Peers connected at once (the UDP host's size, at most 4095)");
  add("--max-connections-per-address", o.maxConnectionsPerAddress, "Connections from one address at once (0: no limit)");
  add("--max-queued-bytes", o.maxQueuedBytesPerPeer,
      "Bytes waiting for one peer in the transport before it is dropped as too slow (streams skipped from half)");
  add("--max-queued-total", o.maxQueuedBytesTotal,
      "Bytes waiting for all peers together; past it the peer furthest behind is dropped first");
  add("--hello-timeout", o.helloTimeout, "Seconds a new connection has to say hello");
  add("--connects-per-second", o.connectsPerSecond,
      "New connections taken on per second (a quarter while new rooms are refused); the rest wait (0: no bound)");
  add("--max-call-names", o.maxCallNames, "Owner-only plus host-only call names one hello may list");
  add("--max-call-name-bytes", o.maxCallNameBytes, "Bytes of those names together");
  add("--max-rooms", o.maxRooms, "Open rooms in all");
  // A fraction, not a percentage: 0.9 stands for 90% of the time.
  add("--admit-busy", o.admitBusyFraction,
      "New rooms are refused while the core works more than this fraction of the time (1: never)");
  add("--max-rooms-per-connection", o.maxRoomsPerConnection, "Open rooms one connection created");
  add("--max-rooms-per-address", o.maxRoomsPerAddress, "Open rooms created from one address");
  add("--max-players", o.maxPlayersPerRoom, "Players one room holds at most (a room asking for 0 gets this)");
  add("--max-player-ttl-ms", o.maxPlayerTtlMs, "Longest time-to-live of a player who left (a room asking -1 gets this)");
  add("--max-listed-rooms", o.maxListedRooms, "Rooms one lobby answer lists");
  add("--max-name-bytes", o.maxNameBytes, "Bytes of a room, region, build or chat channel name");
  add("--max-nick-bytes", o.maxNickBytes, "Bytes a nickname is cut to");
  // This and the next option bound the same cache, one by number of entries and the other by size.
  add("--max-cached", o.maxCachedPerRoom, "Entries of a room's replay cache (objects, buffered calls, removals)");
  add("--max-cached-bytes", o.maxCachedBytesPerRoom, "Bytes of a room's replay cache");
  add("--max-relayed-bytes", o.maxRelayedBytes, "Bytes of one relayed message");
  // A weight on the scale of --max-offences, which the server's main starts at 12: a weight of 3
  // is a quarter of that.
  add("--unknown-view-offence", o.unknownViewOffence, "What a call on a view that does not exist counts as an offence");
  add("--chat-flood-offence", o.chatFloodOffence,
      "What a chat line refused for coming too fast counts as an offence (one too long counts 1)");
  add("--chat-history", o.chatHistory, "Messages kept per global chat channel");
  add("--max-chat-channels", o.maxChatChannels, "Global chat channels with history");
  add("--max-chat-subscriptions", o.maxChatSubscriptions, "Channels one connection subscribes to");
  add("--max-chat-text-bytes", o.maxChatTextBytes, "Bytes of one chat message");
  add("--chat-rate", o.chatRatePerSecond, "Chat messages one connection publishes per second on average");
  // Set on its own and not derived from --chat-rate, unlike the general message burst, which main
  // sets to twice --rate (3000 gives 6000).
  add("--chat-burst", o.chatBurst, "Chat messages one connection publishes in a burst");
}
