#pragma once
// Thrown by loaders for bad data; the message names the file and the object or field at fault.
#include <stdexcept>

namespace ch {

struct DataError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace ch
