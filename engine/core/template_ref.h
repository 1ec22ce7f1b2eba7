#pragma once
#include <string>

namespace engine {
class Template;
/// A content field naming an object template ("NetTemplates/PlayerManager").
struct TemplateRef {
  std::string name;
  const Template* tpl = nullptr;
  explicit operator bool() const { return tpl != nullptr; }
};
}  // namespace engine
