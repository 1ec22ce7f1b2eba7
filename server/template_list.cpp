/*
 * Walks a content folder's templates tree and turns each .json path into a template name by
 * dropping the root and the extension, so templates/A/B.json gives A/B.
 */
#include "server/template_list.h"

#include <algorithm>
#include <filesystem>

namespace server {

std::vector<std::string> TemplateNamesIn(const std::string& contentDir, std::string& error) {
  namespace fs = std::filesystem;
  std::vector<std::string> out;
  fs::path root = fs::path(contentDir) / "templates";
  std::error_code ec;
  if (!fs::is_directory(root, ec)) {
    error = "no templates folder in \"" + contentDir + "\"";
    return out;
  }
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file() || it->path().extension() != ".json") continue;
    fs::path rel = fs::relative(it->path(), root, ec);
    rel.replace_extension();
    // Forward slashes on every platform, the form in which template names are written.
    out.push_back(rel.generic_string());
  }
  if (ec) error = "cannot read \"" + root.string() + "\": " + ec.message();
  // Directory order is unspecified, so sorting keeps the result repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace server
