#pragma once
// The template names a server accepts, read from a content folder's templates/ tree.
#include <string>
#include <vector>

namespace server {

/// Names of every content/templates/<path>.json ("NetTemplates/PlayerManager"), sorted.
/// Empty with `error` set when the folder cannot be read.
std::vector<std::string> TemplateNamesIn(const std::string& contentDir, std::string& error);

}  // namespace server
