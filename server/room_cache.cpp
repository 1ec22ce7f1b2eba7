/*
 * Keeps one map of encoded messages ordered by sequence number, with side indexes that hold only
 * those numbers. The adders file bytes through Add and note the number it returns; the removers
 * walk an index, Erase what it names and drop the index record, so map and index have to change
 * together. Add checks no limit, so Fits has to be asked first.
 */
#include "server/room_cache.h"

#include <algorithm>

namespace server {

std::uint64_t RoomCache::Add(std::int32_t view, bool call, std::vector<std::uint8_t> bytes) {
  std::uint64_t seq = nextSeq_++;
  // Counted before the move below empties the vector; Erase subtracts the same size.
  bytes_ += bytes.size();
  entries_.emplace(seq, Entry{view, call, std::move(bytes)});
  return seq;
}

void RoomCache::Erase(std::uint64_t seq) {
  auto it = entries_.find(seq);
  if (it == entries_.end()) return;
  bytes_ -= it->second.bytes.size();
  entries_.erase(it);
}

void RoomCache::AddObject(std::int32_t owner, std::int32_t first, std::int32_t count, std::vector<std::uint8_t> bytes) {
  // The range must be free beforehand: a second object at the same first would overwrite seq, the
  // only link to the earlier entry.
  objects_[first] = Object{owner, first, count, Add(first, false, std::move(bytes))};
}

void RoomCache::AddCall(std::int32_t view, std::vector<std::uint8_t> bytes) {
  callsByView_[view].push_back(Add(view, true, std::move(bytes)));
}

void RoomCache::AddSceneDestroy(std::int32_t view, std::vector<std::uint8_t> bytes) {
  sceneDestroys_.push_back(Add(view, false, std::move(bytes)));
}

const RoomCache::Object* RoomCache::ObjectOf(std::int32_t view) const {
  // Objects don't overlap, so only the last one starting at or before the view can hold it. With
  // views [10, 13), view 12 steps back to 10 and matches, while 13 gets null.
  auto it = objects_.upper_bound(view);
  if (it == objects_.begin()) return nullptr;
  --it;
  // 64-bit so a range near the top of the ids cannot wrap.
  return std::int64_t{view} < std::int64_t{it->second.first} + it->second.count ? &it->second : nullptr;
}

bool RoomCache::Overlaps(std::int32_t first, std::int32_t count) const {
  if (ObjectOf(first)) return true;
  auto it = objects_.upper_bound(first);
  return it != objects_.end() && std::int64_t{it->first} < std::int64_t{first} + count;
}

std::vector<std::int32_t> RoomCache::ObjectsOf(std::int32_t owner) const {
  std::vector<std::int32_t> out;
  for (auto& [first, o] : objects_)
    if (o.owner == owner) out.push_back(first);
  return out;
}

void RoomCache::RemoveObject(std::int32_t first) {
  auto it = objects_.find(first);
  if (it == objects_.end()) return;
  // Taken now, because the erase below invalidates the iterator.
  std::int64_t end = std::int64_t{first} + it->second.count;
  Erase(it->second.seq);
  objects_.erase(it);
  // An object has a few views; look them up unless the index is smaller still.
  if (static_cast<std::size_t>(end - first) < callsByView_.size()) {
    for (std::int64_t v = first; v < end; ++v)
      if (auto c = callsByView_.find(static_cast<std::int32_t>(v)); c != callsByView_.end()) {
        for (std::uint64_t seq : c->second) Erase(seq);
        callsByView_.erase(c);
      }
    return;
  }
  for (auto c = callsByView_.begin(); c != callsByView_.end();) {
    if (c->first >= first && c->first < end) {
      for (std::uint64_t seq : c->second) Erase(seq);
      c = callsByView_.erase(c);
    } else {
      ++c;
    }
  }
}

void RoomCache::DropSceneState(std::int32_t firstInstantiatedView) {
  for (std::uint64_t seq : sceneDestroys_) Erase(seq);
  sceneDestroys_.clear();
  for (auto c = callsByView_.begin(); c != callsByView_.end();) {
    // Lower ids are scene views; calls buffered on instantiated objects stay in the replay.
    if (c->first < firstInstantiatedView) {
      for (std::uint64_t seq : c->second) Erase(seq);
      c = callsByView_.erase(c);
    } else {
      ++c;
    }
  }
}

}  // namespace server
