# Every external library as an imported target, found once for the whole tree.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark QUIET)

pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
pkg_check_modules(WEBKIT REQUIRED IMPORTED_TARGET webkit2gtk-4.1)
pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0 gio-unix-2.0)
pkg_check_modules(ATSPI REQUIRED IMPORTED_TARGET atspi-2)
pkg_check_modules(LIBSECRET REQUIRED IMPORTED_TARGET libsecret-1)
pkg_check_modules(APPINDICATOR REQUIRED IMPORTED_TARGET ayatana-appindicator3-0.1)
pkg_check_modules(X11LIBS REQUIRED IMPORTED_TARGET x11 xtst xi xext xrandr xres xcomposite xdamage xrender x11-xcb xcb)
pkg_check_modules(DEFLATE REQUIRED IMPORTED_TARGET libdeflate)
pkg_check_modules(TURBOJPEG REQUIRED IMPORTED_TARGET libturbojpeg)
# Decodes the pictures the program carries (the tray's icon).
pkg_check_modules(SPNG REQUIRED IMPORTED_TARGET spng)
# Reference PNG codecs: the encoding tests decode with them, the benchmark compares against them.
pkg_check_modules(PNG_REFERENCE REQUIRED IMPORTED_TARGET libpng spng)
# zlib's inflater reads back the deflate streams the encoder joins.
pkg_check_modules(ZLIB_REFERENCE REQUIRED IMPORTED_TARGET zlib)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(OPENSSL REQUIRED IMPORTED_TARGET libcrypto)
pkg_check_modules(UUID REQUIRED IMPORTED_TARGET uuid)
pkg_check_modules(BROTLI REQUIRED IMPORTED_TARGET libbrotlienc libbrotlidec)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)

# cpp-httplib is header-only; Debian installs it without a CMake package in some versions.
find_path(HTTPLIB_INCLUDE_DIR httplib.h REQUIRED)
add_library(tarnwick_httplib INTERFACE)
target_include_directories(tarnwick_httplib SYSTEM INTERFACE ${HTTPLIB_INCLUDE_DIR})
target_link_libraries(tarnwick_httplib INTERFACE Threads::Threads PkgConfig::OPENSSL)
# Debian's cpp-httplib is a compiled library: link it, and take its feature macros, which change the
# layout of its types (a header without them and the library would disagree).
pkg_check_modules(HTTPLIB IMPORTED_TARGET cpp-httplib)
if(HTTPLIB_FOUND)
  target_link_libraries(tarnwick_httplib INTERFACE PkgConfig::HTTPLIB)
endif()
