// ZVFList: the framework's list of values, kept in insertion order
// (pushFront puts a value before every other).
#pragma once

#include <cstdint>
#include <list>

template <typename T>
class ZVFList {
 public:
  using iterator = typename std::list<T>::iterator;
  using const_iterator = typename std::list<T>::const_iterator;

  void pushBack(const T& value) { items_.push_back(value); }
  void pushFront(const T& value) { items_.push_front(value); }
  void clear() { items_.clear(); }
  uint32_t count() const { return static_cast<uint32_t>(items_.size()); }
  bool empty() const { return items_.empty(); }

  // Removes the first element equal to value; false when there is none.
  bool remove(const T& value) {
    for (auto it = items_.begin(); it != items_.end(); ++it) {
      if (*it == value) {
        items_.erase(it);
        return true;
      }
    }
    return false;
  }

  iterator begin() { return items_.begin(); }
  iterator end() { return items_.end(); }
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }

 private:
  std::list<T> items_;
};
