#pragma once
// The content check's checks on the content files themselves.
#include <string>
#include <vector>

namespace engine { class ContentLibrary; }

namespace lanterns::check {

/// A registered component type that no scene or template places, and why that is right.
struct CodeOnlyType {
  const char* type;
  const char* reason;
  /// Waiting for its subsystem's content: placing it later is no fault.
  bool pending = false;
};
const std::vector<CodeOnlyType>& CodeOnlyTypes();

/// required references: every placed component sets each field its registration marks
/// required; one line per field left unset.
std::vector<std::string> CheckRequiredReferences(const engine::ContentLibrary& content);
/// placement: every component type the game registers is placed in some scene or template, or is
/// listed in CodeOnlyTypes(); one line per type that is neither, and per listed type that is
/// placed after all (the list stays true).
std::vector<std::string> CheckPlacement(const engine::ContentLibrary& content);

}  // namespace lanterns::check
