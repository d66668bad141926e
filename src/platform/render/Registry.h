#pragma once
// Live components of one kind, in creation order, for the renderer and the
// static finders. Never freed: components still die during static destruction.
#include <algorithm>
#include <vector>

namespace tc::detail {

template <class T>
std::vector<T*>& registry() {
  static auto* list = new std::vector<T*>();
  return *list;
}

template <class T>
void enroll(T* item) {
  registry<T>().push_back(item);
}

template <class T>
void withdraw(T* item) {
  auto& list = registry<T>();
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace tc::detail
