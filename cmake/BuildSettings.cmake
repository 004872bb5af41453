# Digests of the supported ROM and of the three retail BIOS dumps. They are not part of
# the source: set them on the cmake command line. A build without them verifies by what
# it has (see README.md). ZELVANE_FIXTURE_DIGESTS takes them from the test fixtures.
set(ZELVANE_ROM_SHA1 "" CACHE STRING "SHA-1 (40 hex digits) of the supported ROM dump")
set(ZELVANE_BIOS9_SHA1 "" CACHE STRING "SHA-1 of the retail biosnds9.rom")
set(ZELVANE_BIOS7_SHA1 "" CACHE STRING "SHA-1 of the retail biosnds7.rom")
set(ZELVANE_FIRMWARE_SHA1 "" CACHE STRING "SHA-1 of the retail firmware.bin")
option(ZELVANE_FIXTURE_DIGESTS "Test build: use the digests of the files in tests/fixtures" OFF)

set(_digest_names ROM BIOS9 BIOS7 FIRMWARE)
set(_fixture_ROM "${CMAKE_SOURCE_DIR}/tests/fixtures/rom/Zelvane.nds")
set(_fixture_BIOS9 "${CMAKE_SOURCE_DIR}/tests/fixtures/bios/biosnds9.rom")
set(_fixture_BIOS7 "${CMAKE_SOURCE_DIR}/tests/fixtures/bios/biosnds7.rom")
set(_fixture_FIRMWARE "${CMAKE_SOURCE_DIR}/tests/fixtures/bios/firmware.bin")
foreach(name IN LISTS _digest_names)
  set(value "${ZELVANE_${name}_SHA1}")
  if(ZELVANE_FIXTURE_DIGESTS AND EXISTS "${_fixture_${name}}")
    file(SHA1 "${_fixture_${name}}" value)
    # A changed fixture changes the digest: configure again.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_fixture_${name}}")
  endif()
  string(TOLOWER "${value}" value)
  if(NOT value STREQUAL "" AND NOT value MATCHES "^[0-9a-f]+$")
    message(FATAL_ERROR "ZELVANE_${name}_SHA1 must be 40 hexadecimal digits")
  endif()
  string(LENGTH "${value}" len)
  if(NOT value STREQUAL "" AND NOT len EQUAL 40)
    message(FATAL_ERROR "ZELVANE_${name}_SHA1 must be 40 hexadecimal digits")
  endif()
  set(ZELVANE_${name}_SHA1_VALUE "${value}")
  if(value STREQUAL "")
    message(STATUS "ZELVANE_${name}_SHA1 not set: that file is verified by what the build has")
  endif()
endforeach()

configure_file(${CMAKE_SOURCE_DIR}/cmake/build_settings.h.in
  ${CMAKE_BINARY_DIR}/generated/zelvane/build_settings.h @ONLY)
add_library(zelvane_build_settings INTERFACE)
target_include_directories(zelvane_build_settings INTERFACE ${CMAKE_BINARY_DIR}/generated)
