#pragma once
// Every limit of the room server as a command-line option; --help shows each with its default.
#include <CLI/CLI.hpp>

#include "server/room_server.h"

/// Adds one option per limit of `o`, writing into it; the defaults are o's current values.
void AddLimitOptions(CLI::App& app, server::ServerOptions& o);
