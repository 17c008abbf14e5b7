/*
 * Turns a status code into a short English text for messages. The switch names the enumerators one
 * by one and has no default branch, so a compiler that checks enum switches can report a newly
 * added code that has no text yet. The returned pointers refer to string literals, so they stay
 * valid for the whole run and must not be freed.
 */
#include "engine/core/error.hpp"

namespace engine {

const char* error_name(Error e) {
    switch (e) {
        case Error::OK: return "OK";
        case Error::FAILED: return "failed";
        case Error::ERR_UNAVAILABLE: return "unavailable";
        case Error::ERR_INVALID_PARAMETER: return "invalid parameter";
        case Error::ERR_INVALID_DATA: return "invalid data";
        case Error::ERR_PARSE_ERROR: return "parse error";
        case Error::ERR_FILE_NOT_FOUND: return "file not found";
        case Error::ERR_FILE_CANT_OPEN: return "file can't be opened";
        case Error::ERR_FILE_CANT_READ: return "file can't be read";
        case Error::ERR_FILE_CANT_WRITE: return "file can't be written";
        case Error::ERR_FILE_CORRUPT: return "file corrupt";
        case Error::ERR_FILE_UNRECOGNIZED: return "file unrecognized";
        case Error::ERR_ALREADY_EXISTS: return "already exists";
        case Error::ERR_ALREADY_IN_USE: return "already in use";
        case Error::ERR_BUSY: return "busy";
        case Error::ERR_CANT_CONNECT: return "can't connect";
        case Error::ERR_TIMEOUT: return "timeout";
        case Error::ERR_DOES_NOT_EXIST: return "does not exist";
        case Error::ERR_CANT_CREATE: return "can't create";
        case Error::ERR_LOCKED: return "locked";
        case Error::ERR_UNAUTHORIZED: return "unauthorized";
        case Error::ERR_METHOD_NOT_FOUND: return "method not found";
        case Error::ERR_CANCELLED: return "cancelled";
    }
    // Reached only by a value outside the named codes, such as an integer cast to Error; callers
    // still get printable text, not null.
    return "?";
}

}  // namespace engine
