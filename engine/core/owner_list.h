#pragma once
// What a component has scheduled (timed sequences, delayed calls), linked through the entries
// themselves: ending one component's entries touches only those entries, with no lookup by
// owner and nothing allocated (deactivating or destroying many objects at once).
namespace engine {

/// The links an entry of an OwnerList carries.
template <class E> struct OwnerLink {
  E* prev = nullptr;  // the head's prev is the tail
  E* next = nullptr;
};

/// Entries in the order they were added. E has a member `OwnerLink<E> link`.
template <class E> class OwnerList {
 public:
  bool empty() const { return head_ == nullptr; }
  E* front() const { return head_; }

  void PushBack(E* e) {
    e->link.next = nullptr;
    if (!head_) {
      head_ = e;
      e->link.prev = e;
      return;
    }
    E* tail = head_->link.prev;
    tail->link.next = e;
    e->link.prev = tail;
    head_->link.prev = e;
  }

  void Remove(E* e) {
    E* next = e->link.next;
    if (e == head_) {
      head_ = next;
      if (next) next->link.prev = e->link.prev;
    } else {
      e->link.prev->link.next = next;
      (next ? next : head_)->link.prev = e->link.prev;
    }
    e->link.prev = e->link.next = nullptr;
  }

 private:
  E* head_ = nullptr;
};

}  // namespace engine
