// Error types of the platform layer; every one derives platform::Error so a load step can catch them all.
#pragma once

#include <stdexcept>
#include <string>

namespace platform {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A text that is not the number (or version) it should be.
class FormatError : public Error {
public:
    using Error::Error;
};

// A number that does not fit the integer it is converted to.
class OverflowError : public Error {
public:
    using Error::Error;
};

// A JSON value of the wrong kind, a missing required key, an unknown enumeration name.
class JsonError : public Error {
public:
    using Error::Error;
};

// Text that is not JSON at all.
class JsonParseError : public JsonError {
public:
    using JsonError::JsonError;
};

// JSON of a kind the reader cannot turn into what was asked (a top-level array where an object
// is expected, a number read as a truth value).
class JsonCastError : public JsonError {
public:
    using JsonError::JsonError;
};

}  // namespace platform
