// Plon/foundation/List: the library's list with stable ids, for whatever hands out handles to
// its elements: the frame tree's children, the GL object registries, the key listeners.
// Elements live in one growable array of nodes linked both ways; an element's id is its node
// index, stays valid until the element is erased, and is never 0 (node 0 is the sentinel and
// stands for "end"). Adding and removing cost constant time.
#pragma once

#include <vector>

// A stable handle of an element of a List; 0 is never an element.
using ListId = int;

template <class T>
class List {
 public:
  List() : nodes_(1) {}

  // Appends a copy of item; returns its id. Freed ids are reused, the most recent first.
  ListId push_back(const T& item) {
    if (free_ == 0) Grow();
    ListId id = free_;
    Node& node = nodes_[id];
    free_ = node.next;
    node.item = item;
    node.prev = nodes_[0].prev;
    node.next = 0;
    nodes_[node.prev].next = id;
    nodes_[0].prev = id;
    ++size_;
    return id;
  }

  // Unlinks the element; returns the id that followed it (0 at the end).
  ListId erase(ListId id) {
    Node& node = nodes_[id];
    ListId following = node.next;
    nodes_[node.prev].next = node.next;
    nodes_[node.next].prev = node.prev;
    node.item = T();
    node.prev = 0;
    node.next = free_;
    free_ = id;
    --size_;
    return following;
  }

  // Drops every element and the storage: the next push_back gets id 1 again.
  void clear() { *this = List(); }

  T& operator[](ListId id) { return nodes_[id].item; }
  const T& operator[](ListId id) const { return nodes_[id].item; }

  // Iteration by id in insertion order: for (ListId i = l.first(); i; i = l.next(i)).
  ListId first() const { return nodes_[0].next; }
  ListId last() const { return nodes_[0].prev; }
  ListId next(ListId id) const { return nodes_[id].next; }
  ListId prev(ListId id) const { return nodes_[id].prev; }

  int size() const { return size_; }
  bool empty() const { return size_ == 0; }

  // Range-for over the items in insertion order.
  template <class ListType, class Item>
  class Iterator {
   public:
    Iterator(ListType* list, ListId id) : list_(list), id_(id) {}
    Item& operator*() const { return (*list_)[id_]; }
    Iterator& operator++() {
      id_ = list_->next(id_);
      return *this;
    }
    bool operator!=(const Iterator& other) const { return id_ != other.id_; }
    ListId id() const { return id_; }

   private:
    ListType* list_;
    ListId id_;
  };
  using iterator = Iterator<List, T>;
  using const_iterator = Iterator<const List, const T>;
  iterator begin() { return iterator(this, first()); }
  iterator end() { return iterator(this, 0); }
  const_iterator begin() const { return const_iterator(this, first()); }
  const_iterator end() const { return const_iterator(this, 0); }

 private:
  struct Node {
    T item = T();
    ListId prev = 0;
    ListId next = 0;
  };

  // Room for 10 elements in an empty list, else twice the current count; the new nodes join
  // the free list in increasing order so a fresh list hands out 1, 2, 3...
  void Grow() {
    int held = static_cast<int>(nodes_.size()) - 1;
    int added = held == 0 ? 10 : held;
    nodes_.resize(nodes_.size() + added);
    for (int i = held + added; i > held; --i) {
      nodes_[i].next = free_;
      free_ = i;
    }
  }

  std::vector<Node> nodes_;  // nodes_[0] is the sentinel: next = first, prev = last
  ListId free_ = 0;          // head of the free nodes, threaded through next
  int size_ = 0;
};
