// Every plug-in carries its own copy of the C++ runtime (a static link), and
// a host may load and free a plug-in many times in one process: Morsk loads
// its children anew at each start. As the library loads, the runtime sets
// aside a reserve of some 70 KB for exceptions thrown when memory runs out,
// and it never gives it back by itself, so every load kept one. This gives it
// back as the library is freed (the runtime offers the call to leak
// checkers); a throw after it still works while memory lasts.
namespace __gnu_cxx {
void __freeres() noexcept;
}

namespace {

struct ExceptionReserveRelease {
    ~ExceptionReserveRelease() { __gnu_cxx::__freeres(); }
} exceptionReserveRelease;

} // namespace
