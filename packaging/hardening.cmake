# The hardening Debian builds its packages with, for every target (the tests
# run the code as it ships): a stack protector on functions with arrays or
# addresses taken, position-independent executables, relocations made
# read-only and bound at start, and the C library's checked functions where
# the build optimises (they need the optimiser's knowledge of object sizes).
# The sanitized builds leave the checked functions out: ASan replaces the
# same functions with its own.
add_compile_options(-fstack-protector-strong)
if(NOT KARVEL_SANITIZE AND NOT KARVEL_FUZZ)
  # -U first: some compilers define it already, and a second definition warns.
  add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
endif()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
add_link_options(-Wl,-z,relro,-z,now)
