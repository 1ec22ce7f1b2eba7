/*
 * Inserts a type's offset into the memo's hash table, growing it first so linear probes always
 * reach an empty slot.
 */
#include "engine/core/component_cast.h"

namespace engine::detail {

void CastMemo::Remember(const std::type_info* type, std::ptrdiff_t offset) {
  // With 8 of 16 slots used, the next call doubles the table to 32.
  if ((used_ + 1) * 2 > slots_.size()) {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 16 : old.size() * 2, Slot{});
    used_ = 0;
    for (const Slot& s : old)
      if (s.type) Remember(s.type, s.offset);
  }
  std::size_t i = Home(type);
  while (slots_[i].type && slots_[i].type != type) i = (i + 1) & (slots_.size() - 1);
  if (!slots_[i].type) ++used_;
  slots_[i] = {type, offset};
}

}  // namespace engine::detail
