// The library that holds the calling code: a plug-in's own DLL, or the
// program a test links that code into. For what a library finds through its
// own instance (its resources, its windows' class, its path) where no host
// has passed one. Windows only.
#pragma once

#include "host/abi.h"

// Each library has its own copy of this inline function, so its address
// lies in the library that calls it.
inline JkInstance jkThisLibrary() {
    HMODULE library = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&jkThisLibrary), &library);
    return library;
}
