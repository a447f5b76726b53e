# SPDX-License-Identifier: MIT
# Finds every library the build needs, in one place. A missing one stops the configure step
# with the Debian package that installs it.

find_package(PkgConfig)
if(NOT PkgConfig_FOUND)
  message(FATAL_ERROR "pkg-config not found: install the Debian package pkg-config")
endif()

find_package(Qt6 COMPONENTS Core)
if(NOT Qt6Core_FOUND)
  message(FATAL_ERROR "Qt 6 not found: install the Debian package qt6-base-dev")
endif()

find_package(SQLite3)
if(NOT SQLite3_FOUND)
  message(FATAL_ERROR "SQLite 3 not found: install the Debian package libsqlite3-dev")
endif()

find_package(ZLIB)
if(NOT ZLIB_FOUND)
  message(FATAL_ERROR "zlib not found: install the Debian package zlib1g-dev")
endif()

pkg_check_modules(PCRE2 IMPORTED_TARGET libpcre2-16)
if(NOT PCRE2_FOUND)
  message(FATAL_ERROR "PCRE2 (16-bit) not found: install the Debian package libpcre2-dev")
endif()

# velumora-tool find also runs regular expressions on UTF-8 with the 8-bit library.
pkg_check_modules(PCRE2_8 IMPORTED_TARGET libpcre2-8)
if(NOT PCRE2_8_FOUND)
  message(FATAL_ERROR "PCRE2 (8-bit) not found: install the Debian package libpcre2-dev")
endif()

find_package(ICU COMPONENTS uc i18n)
if(NOT ICU_FOUND)
  message(FATAL_ERROR "ICU not found: install the Debian package libicu-dev")
endif()

if(VELUMORA_BUILD_GUI)
  find_package(Qt6 COMPONENTS Widgets Network)
  if(NOT Qt6Widgets_FOUND OR NOT Qt6Network_FOUND)
    message(FATAL_ERROR "Qt 6 Widgets or Network not found: install the Debian package qt6-base-dev")
  endif()
  # QScintilla ships no CMake package: find its header and library here, once.
  get_target_property(_qt_core_include Qt6::Core INTERFACE_INCLUDE_DIRECTORIES)
  find_path(QSCINTILLA_INCLUDE_DIR Qsci/qsciscintilla.h HINTS ${_qt_core_include} ${_qt_core_include}/..
            PATH_SUFFIXES qt6 x86_64-linux-gnu/qt6)
  find_library(QSCINTILLA_LIBRARY NAMES qscintilla2_qt6 qscintilla2_qt6d)
  if(NOT QSCINTILLA_INCLUDE_DIR OR NOT QSCINTILLA_LIBRARY)
    message(FATAL_ERROR "QScintilla for Qt 6 not found: install the Debian package libqscintilla2-qt6-dev")
  endif()
  add_library(QScintilla::QScintilla UNKNOWN IMPORTED)
  set_target_properties(QScintilla::QScintilla PROPERTIES
    IMPORTED_LOCATION ${QSCINTILLA_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${QSCINTILLA_INCLUDE_DIR}
    INTERFACE_COMPILE_DEFINITIONS QSCINTILLA_DLL
    INTERFACE_LINK_LIBRARIES Qt6::Widgets)
endif()

if(VELUMORA_BUILD_TESTS)
  find_package(GTest)
  if(NOT GTest_FOUND)
    message(FATAL_ERROR "GoogleTest not found: install the Debian packages googletest and libgtest-dev")
  endif()
  include(GoogleTest)
  if(VELUMORA_BUILD_GUI)
    find_package(Qt6 COMPONENTS Test)
  endif()
endif()

if(VELUMORA_BUILD_BENCH)
  find_package(benchmark)
  if(NOT benchmark_FOUND)
    message(FATAL_ERROR "Google Benchmark not found: install the Debian package libbenchmark-dev")
  endif()
endif()
