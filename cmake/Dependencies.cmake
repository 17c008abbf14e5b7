# Every dependency comes from Debian's packages (scripts/setup installs them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark QUIET)
find_package(box2d QUIET)
find_package(CURL QUIET)
find_package(Freetype QUIET)

pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
pkg_check_modules(SDL2 IMPORTED_TARGET sdl2)
pkg_check_modules(EPOXY IMPORTED_TARGET epoxy)
pkg_check_modules(SNDFILE IMPORTED_TARGET sndfile)
pkg_check_modules(CLIPPER IMPORTED_TARGET polyclipping)
# Local test servers. Debian ships cpp-httplib as a compiled library (with TLS support).
pkg_check_modules(HTTPLIB IMPORTED_TARGET cpp-httplib)

# stb is header-only; Debian puts it under /usr/include/stb.
find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb)
include(GoogleTest)
