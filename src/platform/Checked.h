#pragma once
// Checked access for indices that come from the scene, the store, a level file or remote values. A bad index
// throws std::out_of_range; the engine catches it per callback, so the operation ends with one error line.

#include <cstddef>
#include <stdexcept>
#include <string>

namespace platform {

[[noreturn]] inline void ThrowOutOfRange(const char* what, long long index, std::size_t size) {
    throw std::out_of_range(std::string(what) + ": index " + std::to_string(index) + " out of range (size " +
                            std::to_string(size) + ")");
}

// Element `index` of any sized, indexable container (vector, array, span, string).
template <class Container> decltype(auto) At(Container& items, long long index, const char* what = "list") {
    if (index < 0 || static_cast<std::size_t>(index) >= std::size(items))
        ThrowOutOfRange(what, index, std::size(items));
    return items[static_cast<std::size_t>(index)];
}

// The object a lookup found, or a std::logic_error naming what the scene lacks: a missing scene object ends
// the operation with one error line instead of a null dereference.
template <class T> T& Require(T* found, const char* what) {
    if (!found) throw std::logic_error(std::string(what) + " is missing from the scene");
    return *found;
}

} // namespace platform
