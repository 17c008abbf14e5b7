/*
 * Gives functions one shared set of results to return, and a way to print them. Compare with
 * Error::OK explicitly, since a scoped enum does not convert to bool.
 */
#pragma once

namespace engine {

// Status codes returned instead of exceptions.
enum class Error {
    OK = 0,
    FAILED,
    ERR_UNAVAILABLE,
    ERR_INVALID_PARAMETER,
    ERR_INVALID_DATA,
    ERR_PARSE_ERROR,
    ERR_FILE_NOT_FOUND,
    ERR_FILE_CANT_OPEN,
    ERR_FILE_CANT_READ,
    ERR_FILE_CANT_WRITE,
    ERR_FILE_CORRUPT,
    ERR_FILE_UNRECOGNIZED,
    ERR_ALREADY_EXISTS,
    ERR_ALREADY_IN_USE,
    ERR_BUSY,
    ERR_CANT_CONNECT,
    ERR_TIMEOUT,
    ERR_DOES_NOT_EXIST,
    ERR_CANT_CREATE,
    ERR_LOCKED,
    ERR_UNAUTHORIZED,
    ERR_METHOD_NOT_FOUND,
    ERR_CANCELLED,
};

const char* error_name(Error e);

}  // namespace engine
