#pragma once

#include <stdexcept>

// Raised by the JSON code for text or values it cannot handle. The reader's
// entry points catch it; the writer lets it reach its caller.
class UnsupportedFormatException : public std::runtime_error {
public:
    UnsupportedFormatException() : std::runtime_error("unsupported format") {}
    explicit UnsupportedFormatException(const char* what) : std::runtime_error(what) {}
};
