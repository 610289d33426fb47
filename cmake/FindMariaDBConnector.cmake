# The static MariaDB Connector/C that scripts/connector-c.sh builds, for Windows (32-bit, Schannel)
# or for Linux (OpenSSL). CRD_CONNECTOR_C_ROOT is the install folder that the script prints.
# Defines crd::mariadbclient (headers, libmariadbclient.a and the system libraries it calls) and
# MariaDBConnector_VERSION, the Connector/C version.
#
#   list(APPEND CMAKE_MODULE_PATH "${PROJECT_SOURCE_DIR}/cmake")
#   find_package(MariaDBConnector REQUIRED)
#   target_link_libraries(some_target PRIVATE crd::mariadbclient)

set(CRD_CONNECTOR_C_ROOT "" CACHE PATH
    "Install folder of the static Connector/C (printed by scripts/connector-c.sh)")

# Plain paths rather than find_library(): the cross toolchain confines searches to MinGW's root,
# and the folder is known exactly.
set(MariaDBConnector_INCLUDE_DIR "${CRD_CONNECTOR_C_ROOT}/include/mariadb")
set(MariaDBConnector_LIBRARY "${CRD_CONNECTOR_C_ROOT}/lib/mariadb/libmariadbclient.a")
foreach(_crd_required MariaDBConnector_INCLUDE_DIR MariaDBConnector_LIBRARY)
    if(NOT CRD_CONNECTOR_C_ROOT OR NOT EXISTS "${${_crd_required}}")
        set(${_crd_required} "${_crd_required}-NOTFOUND")
    endif()
endforeach()

if(MariaDBConnector_INCLUDE_DIR)
    file(STRINGS "${MariaDBConnector_INCLUDE_DIR}/mariadb_version.h" _crd_version_line
         REGEX "^#define MARIADB_PACKAGE_VERSION \"[^\"]+\"")
    string(REGEX REPLACE ".*\"([^\"]+)\".*" "\\1" MariaDBConnector_VERSION "${_crd_version_line}")
    unset(_crd_version_line)
endif()

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(MariaDBConnector
    REQUIRED_VARS MariaDBConnector_LIBRARY MariaDBConnector_INCLUDE_DIR
    VERSION_VAR MariaDBConnector_VERSION
    REASON_FAILURE_MESSAGE
        "set CRD_CONNECTOR_C_ROOT to the folder that scripts/connector-c.sh prints")

if(MariaDBConnector_FOUND AND NOT TARGET crd::mariadbclient)
    if(WIN32)
        # What the library calls besides kernel32: sockets (ws2_32), Schannel (secur32),
        # certificates and the older CryptoAPI (crypt32, advapi32), the hashes and RSA of the
        # authentication plugins (bcrypt), and a path helper (shlwapi).
        set(_crd_system_libraries ws2_32 secur32 crypt32 bcrypt advapi32 shlwapi)
    else()
        # Debian's OpenSSL and zlib, shared, and the C library's parts it uses.
        find_package(OpenSSL REQUIRED)
        find_package(ZLIB REQUIRED)
        find_package(Threads REQUIRED)
        set(_crd_system_libraries OpenSSL::SSL OpenSSL::Crypto ZLIB::ZLIB Threads::Threads
                                  ${CMAKE_DL_LIBS} m)
    endif()
    add_library(crd::mariadbclient STATIC IMPORTED)
    set_target_properties(crd::mariadbclient PROPERTIES
        IMPORTED_LOCATION "${MariaDBConnector_LIBRARY}"
        INTERFACE_INCLUDE_DIRECTORIES "${MariaDBConnector_INCLUDE_DIR}"
        INTERFACE_LINK_LIBRARIES "${_crd_system_libraries}")
    unset(_crd_system_libraries)
endif()
