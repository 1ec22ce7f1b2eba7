#pragma once
// A room's replay cache: what a joiner receives, in the order it happened. Instantiations,
// buffered calls and removed scene views, kept encoded; indexed by view so the relay never
// scans it, and bounded in entries and bytes.
#include <cstddef>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

namespace server {

class RoomCache {
 public:
  /// An instantiated object: its creator and its views [first, first + count).
  struct Object {
    std::int32_t owner = 0, first = 0, count = 0;
    std::uint64_t seq = 0;
  };

  RoomCache(std::size_t maxEntries, std::size_t maxBytes) : maxEntries_(maxEntries), maxBytes_(maxBytes) {}

  /// Whether an entry of `bytes` still fits.
  bool Fits(std::size_t bytes) const { return entries_.size() < maxEntries_ && bytes_ + bytes <= maxBytes_; }
  void AddObject(std::int32_t owner, std::int32_t first, std::int32_t count, std::vector<std::uint8_t> bytes);
  void AddCall(std::int32_t view, std::vector<std::uint8_t> bytes);
  void AddSceneDestroy(std::int32_t view, std::vector<std::uint8_t> bytes);

  /// The object holding `view`, or null.
  const Object* ObjectOf(std::int32_t view) const;
  /// Whether any object holds a view in [first, first + count).
  bool Overlaps(std::int32_t first, std::int32_t count) const;
  /// First view ids of `owner`'s objects.
  std::vector<std::int32_t> ObjectsOf(std::int32_t owner) const;
  /// Drops the object starting at `first` and the calls buffered on its views.
  void RemoveObject(std::int32_t first);
  /// A new level: the old scene views' calls and removals go.
  void DropSceneState(std::int32_t firstInstantiatedView);

  /// Every entry's bytes, in order.
  template <class F> void ForEach(F&& f) const {
    for (auto& [seq, e] : entries_) f(e.bytes);
  }
  std::size_t size() const { return entries_.size(); }
  std::size_t bytes() const { return bytes_; }

 private:
  struct Entry {
    std::int32_t view = 0;  // calls and scene removals: their view
    bool call = false;
    std::vector<std::uint8_t> bytes;
  };
  std::uint64_t Add(std::int32_t view, bool call, std::vector<std::uint8_t> bytes);
  void Erase(std::uint64_t seq);

  std::size_t maxEntries_, maxBytes_, bytes_ = 0;
  std::uint64_t nextSeq_ = 1;
  std::map<std::uint64_t, Entry> entries_;
  std::map<std::int32_t, Object> objects_;  // by first view
  std::unordered_map<std::int32_t, std::vector<std::uint64_t>> callsByView_;
  std::vector<std::uint64_t> sceneDestroys_;
};

}  // namespace server
