#pragma once
// Lists of pointers whose items know their own place (listIndex), so that removal is a swap.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ch::physics {

template <class T>
void ListAdd(std::vector<T*>& list, T* item) {
    item->listIndex = list.size();
    list.push_back(item);
}

template <class T>
void ListRemove(std::vector<T*>& list, T* item) {
    size_t i = item->listIndex;
    if (i >= list.size() || list[i] != item) return;
    list[i] = list.back();
    list[i]->listIndex = i;
    list.pop_back();
    item->listIndex = SIZE_MAX;
}

}  // namespace ch::physics
